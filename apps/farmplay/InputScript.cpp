/*
 * Reads a JSON array of timed events into a list sorted by time and replays it into the engine's
 * input. The entries are checked while loading, where the first bad one throws an error with the
 * file's label and the entry's index; feeding only converts positions and passes the events on. A
 * cursor moves forward through the sorted list as events come due, so no event is handled twice.
 */
#include "InputScript.h"

#include "platform/base/FileRead.h"
#include "platform/content/ContentError.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace farmplay {

using platform::ContentError;
using platform::Json;

namespace {
const std::map<std::string, ScriptedEvent::Kind>& kinds() {
    static const std::map<std::string, ScriptedEvent::Kind> names = {
        {"down", ScriptedEvent::Kind::Down},
        {"move", ScriptedEvent::Kind::Move},
        {"up", ScriptedEvent::Kind::Up},
        {"cancel", ScriptedEvent::Kind::Cancel},
        {"mouse-down", ScriptedEvent::Kind::MouseDown},
        {"mouse-move", ScriptedEvent::Kind::MouseMove},
        {"mouse-up", ScriptedEvent::Kind::MouseUp},
        {"key", ScriptedEvent::Kind::BackKey},
    };
    return names;
}

bool isTouch(ScriptedEvent::Kind kind) {
    return kind == ScriptedEvent::Kind::Down || kind == ScriptedEvent::Kind::Move ||
           kind == ScriptedEvent::Kind::Up || kind == ScriptedEvent::Kind::Cancel;
}

// Checks the fields of one entry and throws with the entry's label in front of the problem. It
// holds references only, so the event and the label must outlive it.
class EventReader {
public:
    EventReader(const Json& event, const std::string& where) : event_(event), where_(where) {}

    [[noreturn]] void fail(const std::string& problem) const { throw ContentError(where_ + ": " + problem); }

    double number(const char* key) const {
        auto found = event_.find(key);
        if (found == event_.end() || !found->is_number() || !std::isfinite(found->get<double>()))
            fail(platform::quotedPiece(key) + " must be a number");
        return found->get<double>();
    }

    void allowOnly(const std::set<std::string>& keys) const {
        for (const auto& [key, value] : event_.items())
            if (!keys.contains(key))
                fail(platform::quotedPiece(key) + " does not belong in this event");
    }

private:
    const Json& event_;
    const std::string& where_;
};

// Nothing for an entry that is only a comment.
std::optional<ScriptedEvent> readEvent(const Json& event, const std::string& where) {
    EventReader reader(event, where);
    if (!event.is_object())
        reader.fail("every event must be an object");
    // A comment beside other keys does not excuse the entry from being a full event: {"comment":
    // "x", "t": 1} passes here and then fails for lack of a type.
    if (auto comment = event.find("comment"); comment != event.end()) {
        if (!comment->is_string())
            reader.fail("\"comment\" must be a string");
        if (event.size() == 1)
            return std::nullopt;
    }
    ScriptedEvent scripted;
    scripted.time = reader.number("t");
    if (scripted.time < 0.0)
        reader.fail("\"t\" may not be negative");
    auto type = event.find("type");
    if (type == event.end() || !type->is_string() || !kinds().contains(type->get<std::string>()))
        reader.fail("\"type\" must be down, move, up, cancel, mouse-down, mouse-move, mouse-up or key");
    scripted.kind = kinds().at(type->get<std::string>());

    if (scripted.kind == ScriptedEvent::Kind::BackKey) {
        reader.allowOnly({"t", "type", "key", "comment"});
        // A missing key reads as null through the default, and null differs from "back" too, so
        // one comparison refuses both a missing and a wrong key.
        if (event.value("key", Json()) != "back")
            reader.fail("the only key is \"back\"");
        return scripted;
    }
    reader.allowOnly({"t", "type", "x", "y", "wx", "wy", "finger", "comment"});
    // One world key is enough to make this a world event, and number() then demands the other: an
    // event with "wx" alone fails on "wy" and does not fall back to pixels.
    scripted.inWorld = event.contains("wx") || event.contains("wy");
    if (scripted.inWorld && (event.contains("x") || event.contains("y")))
        reader.fail("an event gives \"x\" and \"y\" in pixels or \"wx\" and \"wy\" in world units, not both");
    // A cancel may say where the finger was; nothing else may leave the position out.
    if (scripted.inWorld)
        scripted.position = {float(reader.number("wx")), float(reader.number("wy"))};
    else if (scripted.kind != ScriptedEvent::Kind::Cancel || event.contains("x") || event.contains("y"))
        scripted.position = {float(reader.number("x")), float(reader.number("y"))};
    if (scripted.inWorld && (std::abs(scripted.position.x) > platform::maximumContentNumber ||
                             std::abs(scripted.position.y) > platform::maximumContentNumber))
        reader.fail("\"wx\" and \"wy\" must lie within 1e6 of the world's origin");
    if (auto finger = event.find("finger"); finger != event.end()) {
        if (!isTouch(scripted.kind))
            reader.fail("mouse events have no \"finger\"");
        // A number written with a decimal point is refused, even 1.0. The range is tested as long
        // long, before the value is narrowed to int, so a large number cannot wrap into the range.
        if (!finger->is_number_integer() || finger->get<long long>() < 0 || finger->get<long long>() > 1000)
            reader.fail("\"finger\" must be a whole number from 0 to 1000");
        scripted.finger = finger->get<int>();
    }
    return scripted;
}
} // namespace

InputScript InputScript::load(const std::filesystem::path& file) {
    return fromJson(platform::readJsonFile(file, file.string()), file.string());
}

InputScript InputScript::fromJson(const Json& events, const std::string& label) {
    if (!events.is_array())
        throw ContentError(label + ": expected an array of events");
    InputScript script;
    // The index counts from 0 and includes entries that are only comments, so the number in an
    // error matches the entry's place in the file.
    for (std::size_t i = 0; i < events.size(); ++i)
        if (auto event = readEvent(events[i], label + ": event " + std::to_string(i)))
            script.events_.push_back(*event);
    // Stable, since the order of events at the same time has a meaning: a down and an up both at 1
    // second must stay in that order.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
    return script;
}

int InputScript::feedUntil(double seconds, platform::Input& input, platform::Vec2 scale,
                           const WorldToScreen& toScreen) {
    int unseen = 0;
    while (next_ < events_.size() && events_[next_].time <= seconds + timeTolerance) {
        // The cursor moves on before the event is handled, so an event left out below is not tried
        // again in the next frame. Working on a copy keeps the converted position out of the
        // stored script.
        ScriptedEvent event = events_[next_++];
        if (!event.inWorld) {
            event.position *= scale;
        } else if (const auto onScreen = toScreen ? toScreen(event.position) : std::nullopt) {
            event.position = *onScreen;
        } else if (event.kind != ScriptedEvent::Kind::Cancel) {
            // A cancel does not get here: with no camera it goes on to the switch, where only its
            // finger is used and the unconverted position does not matter.
            ++unseen;
            continue;
        }
        switch (event.kind) {
        case ScriptedEvent::Kind::Down:
            input.touchDown(event.finger, event.position);
            break;
        case ScriptedEvent::Kind::Move:
            input.touchMove(event.finger, event.position);
            break;
        case ScriptedEvent::Kind::Up:
            input.touchUp(event.finger, event.position);
            break;
        case ScriptedEvent::Kind::Cancel:
            input.touchCancel(event.finger);
            break;
        case ScriptedEvent::Kind::MouseDown:
            input.mouseDown(event.position);
            break;
        case ScriptedEvent::Kind::MouseMove:
            input.mouseMove(event.position);
            break;
        case ScriptedEvent::Kind::MouseUp:
            input.mouseUp(event.position);
            break;
        case ScriptedEvent::Kind::BackKey:
            input.backKey();
            break;
        }
    }
    return unseen;
}

} // namespace farmplay
