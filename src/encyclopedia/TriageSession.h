#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// What the triage screens share: the chosen symptoms ("symptom.plist") and questionnaire
// answers ("question.plist") in Documents, the triaged person's age and sex in the user
// defaults, and the two globals that decide which symptom a new choice replaces. Each
// operation is one step of a triage; the screens call them at the moments they happen.
namespace TriageSession {

QString symptomPath();
QString questionPath();

// A file as a dictionary; a missing or unreadable one is empty.
QVariantMap read(const QString& path);

// 1: the triage screen loads: age "35", sex "M".
void triageScreenLoaded();
// 2: the sex button: the chosen symptoms go, then the new sex.
void sexChanged(const QString& sex);
// 3: an age row: another age than the one shown lets the chosen symptoms go.
void ageChosen(const QString& shownAge, const QString& age);
// 4: a symptom without questionnaire.
void symptomChosen(const QString& id, const QString& name);
// 5: a questionnaire submitted with its selected options (id → text); the options it offers
// but the user left unselected are no longer answers.
void questionnaireSubmitted(const QString& id, const QString& name, const QVariantMap& selected,
                            const QStringList& offered);
// 6: the chosen-symptoms screen loads for the symptom just chosen: after a Back the old main
// symptom gives way to it. Answers the chosen symptoms.
QVariantMap chosenSymptomsLoaded(const QString& currentId);
// 7: Back on the chosen-symptoms screen.
void backFromChosenSymptoms();
// 8: a chosen symptom deleted. Answers the chosen symptoms left.
QVariantMap deleteSymptom(const QString& id);

// 9: the possible-disease screen loads: what it sends, as "[7,12,30]" texts in ascending order,
// and the files emptied at once, so the next triage starts afresh whenever the reply comes.
struct Diagnosis {
    QString symptomIds;
    QString optionIds;
    QVariantMap symptoms;  // what the files held, for diagnosisFailed
    QVariantMap answers;
    quint64 stamp = 0;
};
Diagnosis startDiagnosis();
// The diagnosis did not answer: its choices come back so that it can be tried again, unless the
// triage has moved on since (anything chosen, deleted or another diagnosis started).
void diagnosisFailed(const Diagnosis& sent);

// "[]" or "[k1,k2,…]" of the keys in ascending numeric order, without spaces.
QString idListText(const QStringList& keys);

QString age();
QString sex();

}  // namespace TriageSession
