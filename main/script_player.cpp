/*
 * Works through the script in order: a frame performs the lines that have come due and stops at
 * the first that has not. The event time of the last line performed is the base for the next After
 * line and for the limit on a WhenActive wait. perform turns one line into calls on the input
 * queue and looks up a named element at that moment. Once quit_ or error_ is set, later frames do
 * nothing.
 */
#include "main/script_player.h"

#include "main/ui_lookup.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace trunkline {

void ScriptPlayer::beforeFrame(tl::World& world) {
    // Events queued now take effect in the coming frame, which ends at this real time.
    const double frameEnd = world.clock().realTime() + world.frameTime();
    while (next_ < script_.lines.size() && !quit_ && error_.empty()) {
        const ScriptLine& line = script_.lines[next_];
        double eventTime = frameEnd;
        switch (line.when) {
            case ScriptLine::When::At:
                // The small slack keeps rounding in the summed times from pushing a line due right
                // at the frame's end into the next frame.
                if (frameEnd + 1e-9 < line.seconds) return;
                eventTime = line.seconds;
                break;
            case ScriptLine::When::After:
                if (frameEnd + 1e-9 < lastEventTime_ + line.seconds) return;
                // Counts from the scripted time, not the frame's end, so delays don't pick up
                // frame rounding: At 1.0 followed by After 0.5 falls due at 1.5 at any frame rate.
                eventTime = lastEventTime_ + line.seconds;
                break;
            case ScriptLine::When::WhenActive:
                // Nothing is on screen before a scene's first frame: its screens set
                // themselves up in it.
                if (world.sceneLoadCount() != sceneLoadsSeen_) {
                    // Updated only while a WhenActive line is waiting, so a load that happened
                    // during earlier lines is noticed here and still costs a wait until the frame
                    // count moves on.
                    sceneLoadsSeen_ = world.sceneLoadCount();
                    sceneStartFrame_ = world.clock().frameCount();
                }
                if (world.clock().frameCount() <= sceneStartFrame_) return;
                if (!isActiveElement(world, script_.nameOf(line.waitFor))) {
                    // The wait is measured from the previous line's event, or from time 0 for the
                    // first line, not from when this line was first tried.
                    if (world.clock().realTime() - lastEventTime_ > kMaxWait) {
                        error_ = "input line " + std::to_string(line.lineNumber) +
                                 ": waited more than 120 s for " +
                                 tl::logQuote(script_.nameOf(line.waitFor));
                    }
                    return;
                }
                eventTime = world.clock().realTime();
                break;
        }
        // perform returns false only after setting error_, so next_ stays on the failed line and
        // finished() stays false.
        if (!perform(world, line)) return;
        lastEventTime_ = eventTime;
        ++next_;
    }
}

bool ScriptPlayer::perform(tl::World& world, const ScriptLine& line) {
    tl::Input& input = world.input();
    tl::Vec2 at(line.x, line.y);
    const bool fingerLine = line.action == ScriptLine::Action::FingerDown ||
                            line.action == ScriptLine::Action::FingerMove ||
                            line.action == ScriptLine::Action::FingerUp;
    // Tap and Move use the line's own x and y, and Click does its own lookup below. A name on a
    // key line is the key's, so it must not be looked up as an element.
    const bool atElement =
        line.name != 0 && (line.action == ScriptLine::Action::Press ||
                           line.action == ScriptLine::Action::Release || fingerLine);
    if (atElement) {
        const auto centre = elementCentre(world, script_.nameOf(line.name));
        if (!centre) {
            error_ = "input line " + std::to_string(line.lineNumber) +
                     ": no active UI element named " + tl::logQuote(script_.nameOf(line.name));
            return false;
        }
        at = *centre;
    }
    switch (line.action) {
        case ScriptLine::Action::Tap:
            input.queueTap(at);
            break;
        case ScriptLine::Action::Press:
            input.queuePress(at);
            break;
        case ScriptLine::Action::Move:
            input.queueMove(at);
            break;
        case ScriptLine::Action::Release:
            input.queueRelease(at);
            break;
        case ScriptLine::Action::Key:
            input.queueKey(tl::keyFromName(script_.nameOf(line.name)));
            break;
        case ScriptLine::Action::KeyDown:
            input.queueKeyDown(tl::keyFromName(script_.nameOf(line.name)));
            break;
        case ScriptLine::Action::KeyUp:
            input.queueKeyUp(tl::keyFromName(script_.nameOf(line.name)));
            break;
        case ScriptLine::Action::FingerDown:
        case ScriptLine::Action::FingerMove:
        case ScriptLine::Action::FingerUp: {
            // Lifted without a place: where it last was.
            tl::Vec2& last = fingerPositions_[line.code];
            // A place given here is remembered for this finger's later lines, and a FingerMove or
            // FingerDown without one reuses it too. line.code is the array index and must lie
            // within 0 to kMaxFinger.
            if (line.hasPlace) last = at;
            if (line.action == ScriptLine::Action::FingerDown)
                input.queueFingerDown(line.code, last);
            else if (line.action == ScriptLine::Action::FingerMove)
                input.queueFingerMove(line.code, last);
            else
                input.queueFingerUp(line.code, last);
            break;
        }
        case ScriptLine::Action::PadDown:
            input.queuePadButtonDown(tl::PadButton(line.code));
            break;
        case ScriptLine::Action::PadUp:
            input.queuePadButtonUp(tl::PadButton(line.code));
            break;
        case ScriptLine::Action::PadTap:
            input.queuePadButtonDown(tl::PadButton(line.code));
            input.queuePadButtonUp(tl::PadButton(line.code));
            break;
        case ScriptLine::Action::PadConnect:
            input.queuePadConnected();
            break;
        case ScriptLine::Action::PadDisconnect:
            input.queuePadDisconnected();
            break;
        case ScriptLine::Action::Axis:
            input.queuePadAxis(tl::PadAxis(line.code), line.x);
            break;
        case ScriptLine::Action::Quit:
            // Counts as a performed line; the loop then stops before the next one, and
            // quitRequested() reports it.
            quit_ = true;
            break;
        case ScriptLine::Action::Click: {
            const auto centre = elementCentre(world, script_.nameOf(line.name));
            if (!centre) {
                error_ = "input line " + std::to_string(line.lineNumber) +
                         ": no active UI element named " + tl::logQuote(script_.nameOf(line.name));
                return false;
            }
            input.queueTap(*centre);
            break;
        }
    }
    return true;
}

}  // namespace trunkline
