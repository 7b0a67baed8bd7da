#pragma once

#include <QString>

// How the body map and the part list hand the chosen body part to the triage screen.
class IntellDelegate {
public:
    virtual ~IntellDelegate() = default;
    virtual void bodyId(const QString& bodyId, const QString& title) = 0;
};
