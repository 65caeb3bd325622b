#pragma once
// What the services show over the game and its UI: the banner strip, and one full-screen panel
// at a time (an interstitial, a video, the grown-up's question). Each front end draws it over the
// frame's draw list, so both show it, and while a panel shows it takes the pointer: the game gets
// no press of it, not even the one that closes the panel.

#include "platform/content/JsonFwd.h"
#include "platform/input/PointerCapture.h"
#include "platform/render/Color.h"
#include "platform/render/Screen.h"
#include "platform/services/AdServices.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DrawList;

class ServiceOverlay final : public PointerCapture {
public:
    // The grown-up's question: how long the hold button must be held, in real seconds.
    static constexpr double gateHoldSeconds = 3.0;

    enum class PanelKind { Interstitial, Video, Gate };

    struct Panel {
        PanelKind kind = PanelKind::Interstitial;
        std::string title;
        // The close button appears once the panel has shown this long.
        double closeAfterSeconds = 0.0;
        // A video's running time; the panel shows how far it has played.
        double lengthSeconds = 0.0;
        // Ads: the close button was pressed, after the panel showed this long.
        std::function<void(double shownSeconds)> onClose;
        // The question: answered by holding (true), or dropped by an early lift or cancel.
        std::function<void(bool held)> onAnswer;
    };

    // Buttons and boxes in screen pixels from the bottom left, for a screen of this size.
    struct Layout {
        ScreenRect banner, card, close, hold, cancel;
    };

    void showBanner(BannerPosition position, BannerSize size, std::string label);
    void hideBanner();
    bool bannerShown() const { return banner_.has_value(); }
    // False, showing nothing, while another panel shows.
    bool showPanel(Panel panel);
    bool panelShown() const { return panel_.has_value(); }
    const Panel* panel() const { return panel_ ? &*panel_ : nullptr; }
    double shownSeconds() const { return shownSeconds_; }

    // Once a frame, in real time, on the main thread: the countdowns and the hold run, and the
    // panels' answers are given here, never inside an input event.
    void advance(double realSeconds, int screenWidth, int screenHeight);

    // Flat colours and texts, appended last.
    void draw(DrawList& list) const;
    static Layout layout(int width, int height, BannerPosition bannerAt);

    // {"banner": {"position", "size"} or null, "panel": {"kind", "title", "closable", ...} or null}
    Json describe() const;

    bool takesPresses() const override { return panel_.has_value(); }
    void pointerDown(int pointer, Vec2 position) override;
    void pointerMove(int pointer, Vec2 position) override;
    void pointerUp(int pointer, Vec2 position, bool cancelled) override;

private:
    enum class Button { None, Close, Hold, Cancel };
    struct Banner {
        BannerPosition position;
        BannerSize size;
        std::string label;
    };

    bool closable() const;
    Button buttonAt(Vec2 position) const;
    void closePanel();
    void answer(bool held);

    std::optional<Banner> banner_;
    std::optional<Panel> panel_;
    double shownSeconds_ = 0.0;
    double heldSeconds_ = 0.0;
    std::optional<int> pointer_; // the pointer that pressed a button of the panel
    Button pressed_ = Button::None;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::function<void()>> answers_; // due at the next advance
};

} // namespace platform
