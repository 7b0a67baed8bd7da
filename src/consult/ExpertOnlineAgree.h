#pragma once

#include "Tools/TalvoViewStyle.h"

// The page of the expert-online service agreement.
class ExpertOnlineAgree : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
