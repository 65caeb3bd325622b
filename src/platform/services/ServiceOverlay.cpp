/*
 * Keeps a banner and at most one panel, draws them, and turns presses on the panel into answers
 * for whoever showed it. A press is matched to a button in pointerDown() and settled in
 * pointerUp(), except for a full hold, which advance() settles as time passes. Either way the
 * panel is taken down first and its callback queued in answers_, which advance() empties at its
 * end. Drawing and hit testing both take their boxes from layout(), so the two agree as long as
 * advance() is given the size of the list drawn to.
 */
#include "platform/services/ServiceOverlay.h"

#include "platform/content/Json.h"
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr Color backdrop{0.05f, 0.05f, 0.08f, 0.88f};
constexpr Color bannerColor{0.16f, 0.24f, 0.55f, 1.0f};
constexpr Color interstitialColor{0.88f, 0.48f, 0.18f, 1.0f};
constexpr Color videoColor{0.36f, 0.24f, 0.60f, 1.0f};
constexpr Color gateColor{0.95f, 0.94f, 0.90f, 1.0f};
constexpr Color closeColor{0.15f, 0.15f, 0.15f, 1.0f};
constexpr Color holdColor{0.30f, 0.66f, 0.30f, 1.0f};
constexpr Color heldColor{0.13f, 0.42f, 0.15f, 1.0f};
constexpr Color cancelColor{0.62f, 0.62f, 0.62f, 1.0f};
constexpr Color trackColor{0.0f, 0.0f, 0.0f, 0.35f};
constexpr Color ink{0.12f, 0.12f, 0.12f, 1.0f};

ScreenRect centred(Vec2 centre, Vec2 size) {
    return {centre - 0.5f * size, centre + 0.5f * size};
}

void rect(DrawList& list, const ScreenRect& box, Color color) {
    DrawCommand command;
    command.firstVertex = static_cast<std::uint32_t>(list.vertices.size());
    command.vertexCount = 6;
    const Vec2 bl = box.min, br{box.max.x, box.min.y}, tr = box.max, tl{box.min.x, box.max.y};
    const DrawVertex a{bl, {0, 1}, color}, b{br, {1, 1}, color}, c{tr, {1, 0}, color}, d{tl, {0, 0}, color};
    // Two triangles, a-b-c and a-c-d, share the diagonal from bottom left to top right. Screen y
    // grows upwards while the texture's v grows downwards, so the bottom corners carry v = 1.
    list.vertices.insert(list.vertices.end(), {a, b, c, a, c, d});
    list.commands.push_back(std::move(command));
}

void text(DrawList& list, std::string label, const ScreenRect& box, float pixels, Color color) {
    DrawCommand command;
    command.kind = DrawKind::Text;
    command.text = std::move(label);
    command.fontPixels = pixels;
    command.color = color;
    command.rect = box;
    list.commands.push_back(std::move(command));
}

// A band across the box at this height (0 its bottom, 1 its top), `share` of it tall.
ScreenRect band(const ScreenRect& box, float at, float share) {
    const float height = box.size().y * share, middle = box.min.y + box.size().y * at;
    return {{box.min.x, middle - 0.5f * height}, {box.max.x, middle + 0.5f * height}};
}

const char* kindName(ServiceOverlay::PanelKind kind) {
    switch (kind) {
    case ServiceOverlay::PanelKind::Interstitial:
        return "interstitial";
    case ServiceOverlay::PanelKind::Video:
        return "video";
    case ServiceOverlay::PanelKind::Gate:
        return "gate";
    }
    return "?";
}
} // namespace

void ServiceOverlay::showBanner(BannerPosition position, BannerSize size, std::string label) {
    banner_ = Banner{position, size, std::move(label)};
}

void ServiceOverlay::hideBanner() {
    banner_.reset();
}

bool ServiceOverlay::showPanel(Panel panel) {
    // The refused panel is dropped with its callbacks, which are then never called, so the caller
    // has to act on the false.
    if (panel_)
        return false;
    panel_ = std::move(panel);
    shownSeconds_ = 0.0;
    heldSeconds_ = 0.0;
    // Forgetting the pointer means a finger still down from before cannot press the new panel: its
    // lift no longer matches in pointerUp(), and it has to come down again.
    pointer_.reset();
    pressed_ = Button::None;
    return true;
}

void ServiceOverlay::advance(double realSeconds, int screenWidth, int screenHeight) {
    // buttonAt() works from this stored size, so presses are tested against the screen of the
    // latest advance().
    width_ = screenWidth;
    height_ = screenHeight;
    if (panel_) {
        shownSeconds_ += realSeconds;
        if (pressed_ == Button::Hold) {
            heldSeconds_ += realSeconds;
            // The small margin covers rounding, as many added frame times can end a hair below
            // 3.0. With frames of 0.5 seconds the sixth one completes the hold. answer() empties
            // panel_, so nothing after it here may use the panel.
            if (heldSeconds_ + 1e-9 >= gateHoldSeconds)
                answer(true);
        }
    }
    // An answer may show the next panel, whose own answers wait for the next frame.
    const std::vector<std::function<void()>> due = std::move(answers_);
    // The queue has to be empty before the calls run: a callback may reach code that adds to
    // answers_, and the loop goes over its own list, so that cannot disturb it.
    answers_.clear();
    for (const auto& call : due)
        call();
}

bool ServiceOverlay::closable() const {
    return panel_ && panel_->kind != PanelKind::Gate && shownSeconds_ + 1e-9 >= panel_->closeAfterSeconds;
}

// On a screen of 1280 by 720 the strip is 0.09 * 720 = 64.8, rounded to 65 pixels. The card is
// 921.6 by 460.8 with its corners at (179.2, 129.6) and (1100.8, 590.4). The close button is a
// square of 64.8 pixels, set in from the card's top right corner by a quarter of its side. The
// clamps keep the strip and this button usable on very small or very large screens.
ServiceOverlay::Layout ServiceOverlay::layout(int width, int height, BannerPosition bannerAt) {
    const float w = float(width), h = float(height);
    Layout at;
    const float strip = std::clamp(std::round(h * 0.09f), 32.0f, 90.0f);
    at.banner =
        bannerAt == BannerPosition::Top ? ScreenRect{{0, h - strip}, {w, h}} : ScreenRect{{0, 0}, {w, strip}};
    at.card = centred({0.5f * w, 0.5f * h}, {0.72f * w, 0.64f * h});
    const float side = std::clamp(0.09f * std::min(w, h), 28.0f, 72.0f);
    at.close = {at.card.max - Vec2(1.25f * side), at.card.max - Vec2(0.25f * side)};
    const Vec2 card = at.card.size();
    at.hold = centred({0.5f * w, at.card.min.y + 0.40f * card.y}, {0.5f * card.x, 0.22f * card.y});
    at.cancel = centred({0.5f * w, at.card.min.y + 0.13f * card.y}, {0.3f * card.x, 0.13f * card.y});
    return at;
}

ServiceOverlay::Button ServiceOverlay::buttonAt(Vec2 position) const {
    // The banner position passed here does not matter, since it changes only the banner's box. A
    // panel must be showing, because the next line reads it without a test.
    const Layout at = layout(width_, height_, BannerPosition::Top);
    if (panel_->kind == PanelKind::Gate) {
        if (at.hold.contains(position))
            return Button::Hold;
        return at.cancel.contains(position) ? Button::Cancel : Button::None;
    }
    return closable() && at.close.contains(position) ? Button::Close : Button::None;
}

void ServiceOverlay::pointerDown(int pointer, Vec2 position) {
    // One pointer works the panel at a time; the mouse and its copy as touch 0 are one press.
    if (!panel_ || pointer_)
        return;
    // The pointer is kept even when it hits no button, so a second finger is ignored until the
    // first one lifts.
    pointer_ = pointer;
    pressed_ = buttonAt(position);
    heldSeconds_ = 0.0;
}

// Moves change nothing: sliding off the hold button does not stop the hold, and for the other
// buttons only the place of the lift counts.
void ServiceOverlay::pointerMove(int, Vec2) {}

void ServiceOverlay::pointerUp(int pointer, Vec2 position, bool cancelled) {
    // An empty pointer_ differs from every number, so a lift without a press taken here ends at
    // this line too.
    if (pointer_ != pointer)
        return;
    const Button pressed = pressed_;
    pointer_.reset();
    pressed_ = Button::None;
    if (!panel_)
        return;
    // A completed hold has already been answered in advance() and its panel is gone, so a lift
    // that gets this far came too early, wherever it happens.
    if (pressed == Button::Hold) {
        answer(false);
        return;
    }
    // Close and cancel count only when the lift is on the button that was pressed, so sliding away
    // before lifting takes the press back.
    if (cancelled || pressed == Button::None || buttonAt(position) != pressed)
        return;
    if (pressed == Button::Cancel)
        answer(false);
    else
        closePanel();
}

void ServiceOverlay::closePanel() {
    // The panel is moved out before panel_ is reset, as its callback must outlive it. The shown
    // time is copied into the queued call because a later panel sets shownSeconds_ back to zero.
    Panel closed = std::move(*panel_);
    panel_.reset();
    if (closed.onClose)
        answers_.push_back([onClose = std::move(closed.onClose), shown = shownSeconds_] { onClose(shown); });
}

void ServiceOverlay::answer(bool held) {
    Panel closed = std::move(*panel_);
    panel_.reset();
    pressed_ = Button::None;
    if (closed.onAnswer)
        answers_.push_back([onAnswer = std::move(closed.onAnswer), held] { onAnswer(held); });
}

void ServiceOverlay::draw(DrawList& list) const {
    // The size comes from the list and not from the last advance(), so the picture fits the target
    // it is drawn to. Commands are added from back to front: banner, backdrop, card, then what
    // lies on the card.
    const Layout at = layout(list.width, list.height, banner_ ? banner_->position : BannerPosition::Top);
    if (banner_) {
        rect(list, at.banner, bannerColor);
        text(list, banner_->label, at.banner, 0.45f * at.banner.size().y, Color::white());
    }
    if (!panel_)
        return;
    rect(list, {{0, 0}, {float(list.width), float(list.height)}}, backdrop);
    const Panel& panel = *panel_;
    const float line = 0.07f * at.card.size().y;
    if (panel.kind == PanelKind::Gate) {
        rect(list, at.card, gateColor);
        text(list, panel.title, band(at.card, 0.85f, 0.12f), line, ink);
        text(list, "Hold the green button for three seconds", band(at.card, 0.70f, 0.1f), 0.8f * line, ink);
        rect(list, at.hold, holdColor);
        // After 1.5 of the 3 seconds done is 0.5, and the darker bar covers the left half of the
        // button.
        const float done = float(std::clamp(heldSeconds_ / gateHoldSeconds, 0.0, 1.0));
        if (pressed_ == Button::Hold && done > 0.0f)
            rect(list, {at.hold.min, {at.hold.min.x + at.hold.size().x * done, at.hold.max.y}}, heldColor);
        text(list, "Hold", at.hold, 0.45f * at.hold.size().y, Color::white());
        rect(list, at.cancel, cancelColor);
        text(list, "Cancel", at.cancel, 0.5f * at.cancel.size().y, Color::white());
        return;
    }
    rect(list, at.card, panel.kind == PanelKind::Video ? videoColor : interstitialColor);
    text(list, panel.title, band(at.card, 0.62f, 0.14f), 1.3f * line, Color::white());
    if (panel.kind == PanelKind::Video && panel.lengthSeconds > 0.0) {
        const ScreenRect track = band({{at.card.min.x + 0.1f * at.card.size().x, at.card.min.y},
                                       {at.card.max.x - 0.1f * at.card.size().x, at.card.max.y}},
                                      0.25f, 0.04f);
        const float played = float(std::clamp(shownSeconds_ / panel.lengthSeconds, 0.0, 1.0));
        rect(list, track, trackColor);
        rect(list, {track.min, {track.min.x + track.size().x * played, track.max.y}}, Color::white());
    }
    if (closable()) {
        rect(list, at.close, closeColor);
        text(list, "X", at.close, 0.6f * at.close.size().y, Color::white());
    } else {
        // Rounded up, so with 5 seconds to wait and 3.2 shown the text says 2. Taking off the same
        // margin as closable() keeps a remainder a hair above 1 from showing as 2.
        const int left = int(std::ceil(panel.closeAfterSeconds - shownSeconds_ - 1e-9));
        text(list, "Close in " + std::to_string(std::max(left, 1)), band(at.card, 0.40f, 0.1f), line,
             Color::white());
    }
}

Json ServiceOverlay::describe() const {
    Json state = Json::object();
    state["banner"] = nullptr;
    if (banner_)
        state["banner"] = {{"position", banner_->position == BannerPosition::Top ? "top" : "bottom"},
                           {"size", banner_->size == BannerSize::Smart ? "smart" : "standard"},
                           {"label", banner_->label}};
    state["panel"] = nullptr;
    if (panel_) {
        Json panel = {
            {"kind", kindName(panel_->kind)}, {"title", panel_->title}, {"shownSeconds", shownSeconds_}};
        if (panel_->kind == PanelKind::Gate)
            panel["heldSeconds"] = pressed_ == Button::Hold ? heldSeconds_ : 0.0;
        else
            panel["closable"] = closable();
        state["panel"] = std::move(panel);
    }
    return state;
}

} // namespace platform
