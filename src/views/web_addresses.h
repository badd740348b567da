#pragma once

namespace quilvane::webAddresses {

// The web pages the Help menu opens and the address the thank-you QR code carries. These are
// the deployment's values: change them here and nowhere else.
inline constexpr const char *menksoftInputMethod = "https://www.menksoft.com/";
inline constexpr const char *oyunInputMethod = "https://oyun-ime.quilvane.example/";
inline constexpr const char *otherTools = "https://tools.quilvane.example/";
inline constexpr const char *thanks = "https://thanks.quilvane.example/";

} // namespace quilvane::webAddresses
