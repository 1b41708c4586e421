/*
 * Writes one debug line when the controller's start hook runs.
 */
#include "qimen/pages/QiMenLogic.h"

#include "base/DebugLog.h"

namespace ovantu::qimen::pages {

void QiMenLogic::onInit() { debugLog("0000000==============QiMenLogic=onInit()==============0000000"); }

} // namespace ovantu::qimen::pages
