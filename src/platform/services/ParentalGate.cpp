/*
 * Checks a link against the link rules and puts an allowed one behind the overlay's question; the
 * opener gets it only if the answer comes back as held.
 */
#include "platform/services/ParentalGate.h"

#include "platform/services/LinkRules.h"

namespace platform {

void ParentalGate::open(std::string_view url) {
    const LinkCheck check = checkLink(url, storeUrl_);
    // The opener behind refuses it with its own line.
    if (!check.link)
        return opener_.open(url);
    ServiceOverlay::Panel question;
    question.kind = ServiceOverlay::PanelKind::Gate;
    question.title = "A question for a grown-up";
    // Runs in a later advance, when the text behind url may be gone, so it keeps its own copy.
    question.onAnswer = [this, link = std::string(url)](bool held) {
        if (held) {
            log_.info("Parental gate: held, opening the link");
            opener_.open(link);
        } else {
            log_.info("Parental gate: not held, the link is dropped");
        }
    };
    if (!overlay_.showPanel(std::move(question))) {
        log_.info("Link dropped while an ad is on the screen: " + printableLink(url));
        return;
    }
    log_.info("Parental gate asks before opening " + *check.link);
}

} // namespace platform
