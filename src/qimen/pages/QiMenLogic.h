#pragma once

// The shared controller of the Qi Men pages. It holds no state of its own;
// its start hook only logs. The chart page registers it.

#include "frame/ControllerRegistry.h"

namespace ovantu::qimen::pages {

class QiMenLogic : public SharedController {
    Q_OBJECT
public:
    using SharedController::SharedController;
    void onInit() override;
};

} // namespace ovantu::qimen::pages
