/*
 * Turns an ad result into a fixed lowercase word; a value outside the enum gives "?".
 */
#include "platform/adsdk/ad_sdk.h"

namespace tl {

const char* adResultName(AdResult result) {
    switch (result) {
        case AdResult::Failed:
            return "failed";
        case AdResult::Skipped:
            return "skipped";
        case AdResult::Finished:
            return "finished";
    }
    return "?";
}

}  // namespace tl
