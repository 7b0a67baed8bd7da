// The triage's shared state, step by step, without screens.
#include "encyclopedia/TriageSession.h"

#include "core/Globals.h"
#include "store/PropertyList.h"
#include "store/UserDefaults.h"

#include "support/Screens.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Calls the triage's static functions one after another and reads back what they leave behind. The
// state lives in three places: age and sex in the user defaults, chosen symptoms and answers in
// two property list files, and the main symptom and return flag in globals. All of it is shared,
// so each step starts from what the step before left, and the order within a test is part of the
// test. Starting a diagnosis empties both files and hands out a copy, which a failure may put
// back.
QVariantMap symptoms() { return TriageSession::read(TriageSession::symptomPath()); }
QVariantMap answers() { return TriageSession::read(TriageSession::questionPath()); }
bool exists(const QString& path) { return QFile::exists(path); }

TEST(TriageSession, StepsOfOneTriage)
{
    auto& defaults = store::UserDefaults::standard();
    // Stores an age other than the default, so that the reset to 35 can be seen.
    defaults.setObject(QStringLiteral("60"), QStringLiteral("age"));

    // 1: every load resets age and sex and touches no file.
    TriageSession::triageScreenLoaded();
    EXPECT_EQ(TriageSession::age(), QStringLiteral("35"));
    EXPECT_EQ(TriageSession::sex(), QStringLiteral("M"));
    // 2 before any choice: no file appears.
    TriageSession::sexChanged(QStringLiteral("F"));
    EXPECT_EQ(TriageSession::sex(), QStringLiteral("F"));
    // A change of sex empties the chosen symptoms, but with nothing chosen it must not create the
    // file.
    EXPECT_FALSE(exists(TriageSession::symptomPath()));

    struct Step {
        const char* what;
        std::function<void()> act;
        // Listed in text order, because a QVariantMap sorts its string keys: "12", "30", "7",
        // whatever the order of choosing.
        QStringList symptoms;
        QString mainId;
        bool returnFlag;
    };
    // The steps build on each other and cannot be reordered. After going back the flag is true and
    // a new choice leaves the main symptom alone: submitting "30" keeps main at "7". Only when the
    // screen for "30" loads is "7" removed, "30" made main and the flag cleared. Loading with the
    // same id "7" changes nothing.
    const std::vector<Step> steps = {
        {"4 first symptom", [] { TriageSession::symptomChosen("12", QStringLiteral("头痛")); }, {"12"}, "12", false},
        {"6 its screen loads", [] { TriageSession::chosenSymptomsLoaded("12"); }, {"12"}, "12", false},
        {"4 added symptom becomes main", [] { TriageSession::symptomChosen("7", QStringLiteral("咳嗽")); }, {"12", "7"}, "7", false},
        {"7 back", [] { TriageSession::backFromChosenSymptoms(); }, {"12", "7"}, "7", true},
        {"4 same symptom again", [] { TriageSession::symptomChosen("7", QStringLiteral("咳嗽")); }, {"12", "7"}, "7", true},
        {"6 same id removes nothing", [] { TriageSession::chosenSymptomsLoaded("7"); }, {"12", "7"}, "7", true},
        {"5 another one after back stays off main",
         [] { TriageSession::questionnaireSubmitted("30", QStringLiteral("发热"), {{"-1", ""}, {"51", QStringLiteral("38℃")}}, {"51", "52"}); },
         {"12", "30", "7"}, "7", true},
        {"6 replaces the old main symptom", [] { TriageSession::chosenSymptomsLoaded("30"); }, {"12", "30"}, "30", false},
        {"8 delete", [] { TriageSession::deleteSymptom("12"); }, {"30"}, "30", false},
        {"3 same age keeps symptoms", [] { TriageSession::ageChosen("35", "35"); }, {"30"}, "30", false},
        {"3 another age empties them", [] { TriageSession::ageChosen("35", "40"); }, {}, "30", false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(symptoms().keys(), s.symptoms) << s.what;
        EXPECT_EQ(triageMainSymptomId, s.mainId) << s.what;
        EXPECT_EQ(triageReturnFlag, s.returnFlag) << s.what;
    }
    EXPECT_EQ(TriageSession::age(), QStringLiteral("40"));
    // Answers are not tied to symptoms: the age change kept them, without the "-1" entry.
    EXPECT_EQ(answers(), (QVariantMap{{"51", QStringLiteral("38℃")}}));
    EXPECT_EQ(symptoms(), QVariantMap());
    // Emptying keeps the file and writes an empty map into it.
    EXPECT_TRUE(exists(TriageSession::symptomPath()));
}

TEST(TriageSession, ResubmittingAQuestionnaireDropsItsDeselectedOptions)
{
    TriageSession::questionnaireSubmitted("30", QStringLiteral("发热"), {{"51", "a"}, {"54", "b"}}, {"51", "52", "54"});
    TriageSession::questionnaireSubmitted("101", QStringLiteral("头痛"), {{"1", "c"}}, {"1", "2"});
    // The last argument names all options of the questionnaire. Those are taken out before the new
    // answers go in: {1, 51, 54} loses 51 and 54, then gains 52. Option 1 belongs to another
    // questionnaire and stays.
    TriageSession::questionnaireSubmitted("30", QStringLiteral("发热"), {{"52", "d"}}, {"51", "52", "54"});
    EXPECT_EQ(answers(), (QVariantMap{{"1", "c"}, {"52", "d"}}));
    EXPECT_EQ(symptoms().value("30"), QStringLiteral("发热"));
}

TEST(TriageSession, ADiagnosisEmptiesTheFilesAndAFailureGivesThemBackUnlessTheTriageMovedOn)
{
    // Nothing is chosen yet, so the lists sent are "[]" and not empty text.
    const auto none = TriageSession::startDiagnosis();
    EXPECT_EQ(none.symptomIds, QStringLiteral("[]"));
    EXPECT_EQ(none.optionIds, QStringLiteral("[]"));
    EXPECT_TRUE(exists(TriageSession::symptomPath()));  // made, empty

    for (const char* id : {"30", "7"})
        TriageSession::symptomChosen(id, QStringLiteral("症状"));
    TriageSession::questionnaireSubmitted("12", QStringLiteral("发热"), {{"51", "a"}}, {"51", "52"});
    const QVariantMap chosen = symptoms();
    auto sent = TriageSession::startDiagnosis();
    // Ids are sent in the order of their numbers, while the keys in the file sort as text and
    // would give 12, 30, 7.
    EXPECT_EQ(sent.symptomIds, QStringLiteral("[7,12,30]"));
    EXPECT_EQ(sent.optionIds, QStringLiteral("[51]"));
    EXPECT_EQ(symptoms(), QVariantMap());
    EXPECT_EQ(answers(), QVariantMap());

    // Failed with nothing done since: tried again with the same choices.
    TriageSession::diagnosisFailed(sent);
    EXPECT_EQ(symptoms(), chosen);
    EXPECT_EQ(answers(), (QVariantMap{{"51", "a"}}));

    // Failed after a new choice, or after a newer diagnosis: the newer state stays.
    sent = TriageSession::startDiagnosis();
    // The file is no longer empty when the failure comes in, so the old symptoms must not be put
    // over "5" or mixed with it.
    TriageSession::symptomChosen("5", QStringLiteral("头晕"));
    TriageSession::diagnosisFailed(sent);
    EXPECT_EQ(symptoms().keys(), QStringList{"5"});
    EXPECT_EQ(answers(), QVariantMap());
    sent = TriageSession::startDiagnosis();
    // The files are empty before and after this second start, so empty files alone cannot tell
    // that the triage moved on. The first diagnosis held "5", and its failure must not bring it
    // back.
    TriageSession::startDiagnosis();
    TriageSession::diagnosisFailed(sent);
    EXPECT_EQ(symptoms(), QVariantMap());
}

TEST(TriageSession, UnreadableFilesCountAsEmpty)
{
    // A readable property list of the wrong kind: a list where a map is expected.
    store::PropertyList::writeFile(TriageSession::symptomPath(), QVariantList{1, 2});
    EXPECT_EQ(symptoms(), QVariantMap());
    EXPECT_EQ(TriageSession::startDiagnosis().symptomIds, QStringLiteral("[]"));
    // The next choice replaces the bad content, so the triage can go on without any clean-up.
    TriageSession::symptomChosen("5", QStringLiteral("头晕"));
    EXPECT_EQ(symptoms().keys(), QStringList{"5"});
}

}  // namespace
