#include "views/toolbar/command_bar.h"

#include "services/url_launcher.h"
#include "theme/app_theme.h"
#include "views/command_context.h"

#include <QPainter>
#include <QUrl>

namespace quilvane {

void paintCommandBar(QPainter &painter, const QRect &rect, const ThemeData &theme)
{
    painter.fillRect(rect, theme.barBackground);
    QColor line = theme.colorScheme.outlineVariant;
    line.setAlphaF(0.3f);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), line);
}

void launchWebAddress(const CommandContext &context, const char *address)
{
    const QUrl url(QString::fromLatin1(address));
    if (context.urlLauncher && context.urlLauncher->canLaunch(url))
        context.urlLauncher->launch(url);
}

} // namespace quilvane
