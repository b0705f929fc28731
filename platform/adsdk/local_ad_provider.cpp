/*
 * Plays a pretend ad as a small state machine: show() stores the callback, the planned result and
 * an end time on the real clock, and a later update() hands the result over. A refused show goes
 * into a queue instead, so its failure also arrives from update(). Ending an ad early only
 * rewrites the planned result and marks the ad as over. Callbacks run last in update(), once the
 * state is cleared, so they can start the next ad.
 */
#include "platform/adsdk/local_ad_provider.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace tl {

namespace {

// Real frame times summed in float drift a little; a deadline this close counts as met.
constexpr double kTimeTolerance = 1e-6;

std::string secondsText(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Unready maps to Failed like a failed ad, though show() refuses before asking while the outcome
// is Unready.
AdResult resultOf(LocalAdOutcome outcome) {
    switch (outcome) {
        case LocalAdOutcome::Finished:
            return AdResult::Finished;
        case LocalAdOutcome::Skipped:
            return AdResult::Skipped;
        case LocalAdOutcome::Failed:
        case LocalAdOutcome::Unready:
            break;
    }
    return AdResult::Failed;
}

}  // namespace

bool parseLocalAdOutcome(const std::string& text, LocalAdOutcome& out) {
    const std::string t = lower(text);
    // Compares with the names localAdOutcomeName() gives, so "FINISHED" matches but " finished"
    // with a space does not. A new outcome must join this list to be parsed.
    for (LocalAdOutcome o : {LocalAdOutcome::Finished, LocalAdOutcome::Skipped,
                             LocalAdOutcome::Failed, LocalAdOutcome::Unready}) {
        if (t == localAdOutcomeName(o)) {
            out = o;
            return true;
        }
    }
    return false;
}

const char* localAdOutcomeName(LocalAdOutcome outcome) {
    switch (outcome) {
        case LocalAdOutcome::Finished:
            return "finished";
        case LocalAdOutcome::Skipped:
            return "skipped";
        case LocalAdOutcome::Failed:
            return "failed";
        case LocalAdOutcome::Unready:
            return "unready";
    }
    return "?";
}

LocalAdProvider::LocalAdProvider(World& world) : world_(world) {}

void LocalAdProvider::initialize(const std::string& appId, bool testMode) {
    // Returns before any field changes, so an earlier successful call stays in force.
    if (appId.empty()) {
        logError("Ads not initialised: no app id given");
        return;
    }
    appId_ = appId;
    testMode_ = testMode;
    initialized_ = true;
    // The id comes from a settings file: quoted, so it cannot garble the log.
    logDebug("Ads initialised (local provider, app id " + logQuote(appId) +
             (testMode ? ", test mode)" : ")"));
}

bool LocalAdProvider::isReady(const std::string&) const {
    return initialized_ && outcome_ != LocalAdOutcome::Unready;
}

void LocalAdProvider::setDelay(double realSeconds) {
    // NaN needs its own test because it compares false with 0; infinity passes.
    if (std::isnan(realSeconds) || realSeconds < 0) {
        logWarning("Ad delay " + std::to_string(realSeconds) + " refused; it stays " +
                   secondsText(delay_));
        return;
    }
    delay_ = realSeconds;
}

void LocalAdProvider::show(const std::string& placement, ResultCallback onResult) {
    const char* refusal = nullptr;
    if (showing_) {
        refusal = "another ad is showing";
    } else if (!initialized_) {
        refusal = "ads are not initialised";
    } else if (!isReady(placement)) {
        refusal = "no ad is ready";
    }
    if (refusal) {
        logDebug("Ad '" + placement + "' cannot show: " + refusal);
        refused_.push_back({placement, std::move(onResult), AdResult::Failed});
        return;
    }
    showing_ = true;
    endedEarly_ = false;
    current_ = {placement, std::move(onResult), resultOf(outcome_)};
    // Fixed here, so a later setDelay() leaves this ad alone: shown at 10 s with a delay of 1, it
    // ends at 11.
    endsAt_ = world_.clock().realTime() + delay_;
    logDebug("Ad '" + placement + "' showing (will end " + adResultName(current_.result) +
             " after " + secondsText(delay_) + ")");
    // Told last, so a presenter that asks isShowing() already gets true.
    if (presenter_) presenter_(true, placement);
}

bool LocalAdProvider::endEarly(AdResult result) {
    if (!showing_) {
        logWarning("No ad is showing to end");
        return false;
    }
    // The last call before update() wins: skip() and then finishNow() gives Finished.
    current_.result = result;
    endedEarly_ = true;
    return true;
}

bool LocalAdProvider::skip() {
    return endEarly(AdResult::Skipped);
}

bool LocalAdProvider::finishNow() {
    return endEarly(AdResult::Finished);
}

void LocalAdProvider::deliver(Pending pending) {
    logDebug("Ad '" + pending.placement + "' result: " + adResultName(pending.result));
    // Calling an empty std::function would throw, so a show without a callback is let through
    // quietly.
    if (pending.onResult) pending.onResult(pending.result);
}

void LocalAdProvider::update() {
    const bool due =
        showing_ && (endedEarly_ || world_.clock().realTime() + kTimeTolerance >= endsAt_);
    // Most frames have nothing to deliver: leave without touching (or allocating) anything.
    if (!due && refused_.empty()) return;
    // Callbacks may show another ad: take what is due out of the state first.
    std::deque<Pending> refused;
    // A show refused inside a callback lands in the emptied queue and waits for the next update(),
    // so the loop below cannot grow.
    refused.swap(refused_);
    Pending finished;
    if (due) {
        finished = std::move(current_);
        current_ = {};
        showing_ = false;
        endedEarly_ = false;
        if (presenter_) presenter_(false, finished.placement);
    }
    for (Pending& p : refused) deliver(std::move(p));
    if (due) deliver(std::move(finished));
}

}  // namespace tl
