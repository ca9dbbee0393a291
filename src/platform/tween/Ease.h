#pragma once
// Easing curves: progress 0..1 in, eased progress out. Every curve maps 0 to 0 and 1 to 1;
// the Back curves overshoot on the way, the Bounce curves bounce at one end.
// Default is OutQuad (quick start, gentle stop): what a tween uses when no ease is set.
namespace dl {

enum class Ease { Default, Linear, OutQuad, InBack, OutBack, InOutBack, InBounce, OutBounce, InCubic };

float EaseValue(Ease ease, float t);

}  // namespace dl
