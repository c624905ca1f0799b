#pragma once
// Buttons that lead the player out of the game: the store page, the social
// pages, the stay-in-touch page, the push-notification prompt and the "Love"
// scene. Every click sends an event named by the active scene followed by the
// button's suffix ("Menu:RateUs", "Game:RateUs").
#include "platform/media.h"
#include "platform/object_script.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {

// A button that opens one address (a build setting) in the browser.
class OutreachLinkButton : public ObjectScript {
public:
    // The link buttons have no settings of their own.
    template <class Kind>
    static void declareSettings(SettingsDecl<Kind>&) {}
    void clicked() override;

protected:
    OutreachLinkButton(const char* eventSuffix, const char* addressSetting)
        : eventSuffix_(eventSuffix), addressSetting_(addressSetting) {}

private:
    const char* eventSuffix_;
    const char* addressSetting_;
};

class RateUsBtn : public OutreachLinkButton {
public:
    RateUsBtn() : OutreachLinkButton(":RateUs", "StorePageAddress") {}
};

class FollowOnFacebook : public OutreachLinkButton {
public:
    FollowOnFacebook() : OutreachLinkButton(":Facebook", "FacebookPageAddress") {}
};

class FollowOnTwitterButton : public OutreachLinkButton {
public:
    FollowOnTwitterButton() : OutreachLinkButton(":Twitter", "TwitterPageAddress") {}
};

class StayInTouchButton : public OutreachLinkButton {
public:
    StayInTouchButton() : OutreachLinkButton(":StayInTouch", "StayInTouchPageAddress") {}
};

// Asks the player to allow push notifications. Only phones and tablets keep
// the button; elsewhere it is gone as soon as it is created, so not even a
// press in its scene's very first frame can reach it. The answer's event
// is named by the scene that is active when the answer arrives.
class GetNotifications : public ObjectScript {
public:
    SoundClip Sound;  // optional, played on each click
    static void declareSettings(SettingsDecl<GetNotifications>& d) {
        d.add("Sound", &GetNotifications::Sound, "played after the notification prompt has been shown");
    }
    void created() override;
    void clicked() override;
};

// Loads the "Love" scene. The event is still named by the scene of the
// click, since the load only takes effect at the next frame.
class GoToLoveScene : public ObjectScript {
public:
    static void declareSettings(SettingsDecl<GoToLoveScene>&) {}
    void clicked() override;
};

}  // namespace vostrel
