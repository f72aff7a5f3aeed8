#pragma once

namespace kv {

// Chooses NVidiaMode and SlowFont for this run by comparing drawn text with the reference pixels.
// Filled by the text-rendering check issue.
void DetectTextRenderMode();

} // namespace kv
