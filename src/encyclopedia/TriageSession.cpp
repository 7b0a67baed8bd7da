/*
 * Keeps the state of a triage in two property lists, the user defaults and two globals. A change
 * to a file reads the whole dictionary, alters it and writes it back, which also raises a shared
 * counter. Back sets triageReturnFlag, which stops the next choice from becoming the main symptom;
 * chosenSymptomsLoaded then drops the old main one. A diagnosis takes both files' contents and
 * empties them, and the counter decides whether a failure may put them back.
 */
#include "TriageSession.h"

#include "core/Globals.h"
#include "store/Paths.h"
#include "store/PropertyList.h"
#include "store/UserDefaults.h"

#include <algorithm>

namespace TriageSession {
namespace {

const QString kAge = QStringLiteral("age");
const QString kSex = QStringLiteral("sex");

// Counts the writes of the triage files, so a late failure can tell whether the triage moved on.
quint64 writes = 0;

bool write(const QString& path, const QVariantMap& dict)
{
    // Counted before writing, so an attempt that fails also counts as a step of the triage.
    ++writes;
    store::Paths::ensure(store::Paths::documents());
    return store::PropertyList::writeFile(path, dict);
}

// Empties a file that exists; a missing one stays missing.
void empty(const QString& path)
{
    const QVariant v = store::PropertyList::readFile(path);
    if (v.typeId() == QMetaType::QVariantMap)
        write(path, QVariantMap());
}

// The name does not clash with the namespace: a lookup before "::" ignores functions, so
// store::Paths still resolves.
void store(const QString& path, const QString& key, const QString& value)
{
    QVariantMap dict = read(path);
    dict.insert(key, value);
    write(path, dict);
}

// After a Back the old main id must survive, because chosenSymptomsLoaded needs it to know which
// symptom to remove.
void makeMain(const QString& id)
{
    if (!triageReturnFlag)
        triageMainSymptomId = id;
}

}  // namespace

QString symptomPath() { return store::Paths::documents() + QStringLiteral("/symptom.plist"); }
QString questionPath() { return store::Paths::documents() + QStringLiteral("/question.plist"); }

QVariantMap read(const QString& path)
{
    const QVariant v = store::PropertyList::readFile(path);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

void triageScreenLoaded()
{
    auto& defaults = store::UserDefaults::standard();
    defaults.setObject(QStringLiteral("35"), kAge);
    defaults.setObject(QStringLiteral("M"), kSex);
}

void sexChanged(const QString& sex)
{
    empty(symptomPath());
    store::UserDefaults::standard().setObject(sex, kSex);
}

void ageChosen(const QString& shownAge, const QString& age)
{
    if (shownAge != age)
        empty(symptomPath());
    store::UserDefaults::standard().setObject(age, kAge);
}

void symptomChosen(const QString& id, const QString& name)
{
    makeMain(id);
    store(symptomPath(), id, name);
}

void questionnaireSubmitted(const QString& id, const QString& name, const QVariantMap& selected,
                            const QStringList& offered)
{
    makeMain(id);
    store(symptomPath(), id, name);
    QVariantMap answers = read(questionPath());
    // Offered options go first, then the selected ones come in. With 3, 4 and 9 stored, 3, 4 and 5
    // offered and 5 selected, the file ends with 5 and 9; 9 belongs to another questionnaire and
    // stays.
    for (const QString& option : offered)
        answers.remove(option);
    for (auto it = selected.cbegin(); it != selected.cend(); ++it) {
        // An option with id -1 is never stored as an answer.
        if (it.key().toLongLong() != -1)
            answers.insert(it.key(), it.value().toString());
    }
    write(questionPath(), answers);
}

QVariantMap chosenSymptomsLoaded(const QString& currentId)
{
    QVariantMap dict = read(symptomPath());
    // Say "7" is the main symptom, Back is pressed and "12" chosen: the file holds both, "7" is
    // removed here, "12" becomes main and the flag is cleared. If "7" is chosen again, nothing is
    // removed and the flag stays set.
    if (triageReturnFlag && triageMainSymptomId != currentId) {
        dict.remove(triageMainSymptomId);
        write(symptomPath(), dict);
        dict = read(symptomPath());
        triageReturnFlag = false;
        triageMainSymptomId = currentId;
    }
    return dict;
}

void backFromChosenSymptoms() { triageReturnFlag = true; }

QVariantMap deleteSymptom(const QString& id)
{
    QVariantMap dict = read(symptomPath());
    dict.remove(id);
    write(symptomPath(), dict);
    return read(symptomPath());
}

QString idListText(const QStringList& keys)
{
    QStringList sorted = keys;
    // The map's keys come in text order, "12", "30", "7"; comparing them as numbers gives
    // "[7,12,30]". A key that is no number counts as 0.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    return QLatin1Char('[') + sorted.join(QLatin1Char(',')) + QLatin1Char(']');
}

Diagnosis startDiagnosis()
{
    Diagnosis sent;
    sent.symptoms = read(symptomPath());
    sent.answers = read(questionPath());
    sent.symptomIds = idListText(sent.symptoms.keys());
    sent.optionIds = idListText(sent.answers.keys());
    write(symptomPath(), QVariantMap());
    write(questionPath(), QVariantMap());
    // Taken after the two writes above, which would otherwise look like a later step and block
    // every restore.
    sent.stamp = writes;
    return sent;
}

void diagnosisFailed(const Diagnosis& sent)
{
    // Restoring raises the counter as well, so a second call with the same diagnosis does nothing.
    if (sent.stamp != writes)
        return;
    write(symptomPath(), sent.symptoms);
    write(questionPath(), sent.answers);
}

QString age() { return store::UserDefaults::standard().stringForKey(kAge); }
QString sex() { return store::UserDefaults::standard().stringForKey(kSex); }

}  // namespace TriageSession
