/*
 * Hands the settings controller a factory that builds an ApiRepository under a given parent, at
 * most once per process.
 */
#include "service/ServiceModule.h"

#include "frame/SettingsController.h"
#include "service/ApiRepository.h"

namespace ovantu {

void installServiceModule()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SettingsController::setRepositoryFactory([](QObject* parent) { return new ApiRepository(parent); });
}

} // namespace ovantu
