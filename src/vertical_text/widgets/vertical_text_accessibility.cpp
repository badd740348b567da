/*
 * Registers one accessibility factory with Qt that gives the two vertical text widget classes
 * their own interfaces.
 */
#include "vertical_text/widgets/vertical_text_accessibility.h"

#include "vertical_text/widgets/mongol_editable_text_accessible.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "vertical_text/widgets/mongol_rich_text.h"
#include "vertical_text/widgets/mongol_rich_text_accessible.h"

namespace quilvane {

namespace {

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    // Non-widgets are rejected first, so the static casts below only ever see widgets.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("quilvane::MongolEditableTextWidget"))
        return new MongolEditableTextAccessible(static_cast<MongolEditableTextWidget *>(object));
    if (className == QLatin1String("quilvane::MongolRichText"))
        return new MongolRichTextAccessible(static_cast<MongolRichText *>(object));
    // Returning null lets Qt use another factory or its default interface.
    return nullptr;
}

} // namespace

void installVerticalTextAccessibility()
{
    // A function-local static is initialised once, even under concurrent calls, so the factory is
    // registered a single time.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace quilvane
