#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The arithmetic and the texts of the eight self-tests, apart from their screens.
namespace selftest {

// A number read as the phone's floatValue reads a text: blanks skipped, the number at the start
// taken and the rest ignored, 0 when the text does not begin with one.
float readFloat(const QString& text);

// What a calculator gives: an input alert, or the result text.
struct Outcome {
    QString alert;  // empty when the input was accepted
    QString text;
};

Outcome bmi(const QString& age, const QString& height, const QString& weight);
QString bmiVerdict(float age, float bmiValue);
Outcome waistHip(const QString& waist, const QString& hip, bool men);
// factor: 11 for high tar, 7 for middle, 5 for low.
Outcome smoking(const QString& years, const QString& perDay, int factor);
// The local calendar day of the picked moment plus 280 days.
QString dueDate(const QDateTime& picked);

const QStringList& fattyLiverQuestions();
const QStringList& hypertensionQuestions();
const QStringList& prostateQuestions();
const QStringList& prostateOptions();      // questions 1 to 6
const QStringList& prostateNightOptions();  // question 7

QString fattyLiverVerdict(qint64 total);
QString hypertensionVerdict(qint64 total);
QString prostateVerdict(qint64 total, qint64 everyScore);
// Five digits for HBsAg, HBsAb, HBeAg, HBeAb, HBcAb: 1 negative, 2 positive.
QString hepatitisBVerdict(const QString& code);

}  // namespace selftest
