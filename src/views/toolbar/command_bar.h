#pragma once

class QPainter;
class QRect;

namespace quilvane {

struct CommandContext;
struct ThemeData;

// What the desktop menu bar and the compact toolbar share: the bar's background with its thin
// bottom line, and opening one of the configured web pages through the URL launcher.
void paintCommandBar(QPainter &painter, const QRect &rect, const ThemeData &theme);
void launchWebAddress(const CommandContext &context, const char *address);

} // namespace quilvane
