/*
 * Gathers locale names from two sources into one list, keeping their order and any duplicates.
 */
#include "platform/sdl/sdl_locale.h"

#include <SDL.h>

#include "platform/texts.h"

namespace vostrel {

std::vector<std::string> preferredLocales() {
    std::vector<std::string> out;
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // An entry with a null language ends the array; en with US becomes en_US, and a null
        // country leaves just en.
        for (const SDL_Locale* l = locales; l->language; ++l)
            out.push_back(std::string(l->language) + (l->country ? "_" + std::string(l->country) : std::string()));
        SDL_free(locales);
    }
#endif
    for (std::string& locale : environmentLocales()) out.push_back(std::move(locale));
    return out;
}

}  // namespace vostrel
