// The completion an interstitial owes its caller: held while the ad is up, run once when it
// goes. Both managers that show interstitials keep theirs this way.
#pragma once

#include <functional>

namespace ads {

using Completion = std::function<void()>;

// Keeps NEXT in SLOT; a completion SLOT still owes from an earlier show runs first, so none
// is ever dropped.
void HoldCompletion(Completion& slot, Completion next);

// Runs and clears SLOT; false when it held nothing. Taken before it runs, so a request made
// from inside it keeps its own completion.
bool RunCompletion(Completion& slot);

}  // namespace ads
