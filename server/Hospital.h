#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

namespace lanyi::server {

class Fixtures;

struct Department {
    int id = 0;
    QString name;
    bool bookable = true;  // takes appointments through the app
    QString intro;
};

// A weekly half-day clinic of a doctor.
struct Clinic {
    int weekday = 1;   // 1 Monday … 7 Sunday
    QString half;      // "上午" or "下午"
    QString kind;      // "special" (名医馆), "expert" (专家) or "ordinary" (普通)
};

struct Doctor {
    int id = 0;
    int deptId = 0;
    QString name;
    QString title;
    QString skill;
    QString intro;
    QString photo;  // path under www/, empty when the doctor has no picture
    QList<Clinic> clinics;
};

// The hospital's departments and doctors (read-only after loading).
class Hospital {
public:
    void load(const Fixtures& fixtures);

    const QString& hospitalId() const { return hospitalId_; }
    const QString& name() const { return name_; }
    const QList<Department>& departments() const { return departments_; }
    const QList<Doctor>& doctors() const { return doctors_; }
    // Ids are compared at their full width: one beyond int never wraps to a known record.
    const Department* department(qint64 id) const;
    const Doctor* doctor(qint64 id) const;

    QString fee(const QString& kind) const;  // "25.00"; empty for an unknown kind
    int sourcesPerClinic(const QString& kind) const;
    // "周二上午、周五下午" for the doctor's clinics of one kind; empty when there are none.
    QString clinicTimes(const Doctor& doctor, const QString& kind) const;
    QString photoUrl(const Doctor& doctor, const QString& baseUrl) const;

    static QString weekName(int weekday);   // "星期一"
    static QString shortWeekName(int weekday);  // "周一"

private:
    QString hospitalId_;
    QString name_;
    QList<Department> departments_;
    QList<Doctor> doctors_;
    QMap<QString, QString> fees_;
    QMap<QString, int> sourcesPerClinic_;
};

}  // namespace lanyi::server
