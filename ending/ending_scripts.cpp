/*
 * Enters the ending's scripts into the script registry: the buttons that lead out of the game, the
 * ending with its score board, and the sharing scripts. Every entry ties a class to the name it is
 * registered under and to a line that describes it. Nothing is created or run here; the function
 * just fills the registry it is handed.
 */
#include "core/game_scripts.h"
#include "ending/end_game_share.h"
#include "ending/outreach_buttons.h"
#include "ending/score_board.h"
#include "ending/share_buttons.h"
#include "platform/scene_data/script_registry.h"

namespace vostrel {
void registerEndingScripts(ScriptRegistry& registry) {
    // The four link buttons have entries of their own; their base OutreachLinkButton has none,
    // since its protected constructor needs an event suffix and a setting name.
    registry.add<RateUsBtn>("RateUsBtn", "opens the game's page in the app store");
    registry.add<FollowOnFacebook>("FollowOnFacebook", "opens the developer's Facebook page");
    registry.add<FollowOnTwitterButton>("FollowOnTwitterButton", "opens the developer's Twitter page");
    registry.add<StayInTouchButton>("StayInTouchButton", "opens the stay-in-touch page");
    registry.add<GetNotifications>("GetNotifications", "asks for permission to send notifications (phones and tablets only)");
    registry.add<GoToLoveScene>("GoToLoveScene", "loads the extra scene of thanks");
    registry.add<End>("End", "the ending: fades the caption in, switches the music, raises and starts the score board");
    registry.add<ScoreBoard>("ScoreBoard", "counts the coins found and spent into a score, slot by slot");
    registry.add<Consts>("Consts", "the game's prize and score constants; nothing to set");

    registry.add<ShareBtn>("ShareBtn", "shares a prepared picture with a line about the game and its page");
    registry.add<ShareScoreButton>("ShareScoreButton",
                                   "shares a capture of the screen, taken with the logo and the cover shown");
    registry.add<EndGameShare>("EndGameShare",
                               "shares a link with this installation's id and switches objects by how often it was followed");
}
}  // namespace vostrel
