// The print outcome dialogs.
#include "print_dialogs.h"

#include "dialog_host.h"

#include <QVariantMap>
#include <memory>

namespace {
// Opens the print outcome dialogs on the shared dialog host and ties what follows to the id of the
// dialog opened. One QML view serves both outcomes, filled here with the matching texts. The open
// functions return the id at once, while the show coroutines call them, pass the id to opened and
// then wait for the dialog to close. An id of 0 ends such a coroutine without a wait.
int openOutcome(bool succeeded)
{
    const QVariantMap properties{
        {QStringLiteral("succeeded"), succeeded},
        {QStringLiteral("title"), succeeded ? PrintDialogs::sentTitle : PrintDialogs::failedTitle},
        {QStringLiteral("message"), succeeded ? PrintDialogs::sentText : PrintDialogs::failedText},
        {QStringLiteral("buttonText"), succeeded ? PrintDialogs::sentButton : PrintDialogs::failedButton}};
    return DialogHost::instance()->open(PrintDialogs::viewUrl, properties, DialogHost::DialogLayer);
}
} // namespace

int PrintDialogs::openPrintConfirmation(QPointer<QObject> page, std::function<void()> onContinue)
{
    if (!page)
        return 0;
    DialogHost *host = DialogHost::instance();
    const int id = openOutcome(true);
    // The handler has to disconnect itself, but its connection exists only once connect has
    // returned. The shared holder is captured first and filled afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        host, &DialogHost::closed, host,
        [id, page, onContinue = std::move(onContinue), connection](int closedId, const QVariant &answer) {
            // The host signals every dialog that closes, so others are passed over.
            if (closedId != id)
                return;
            QObject::disconnect(*connection);
            // After the dialog has gone, and never for a page
            // that has gone first.
            if (page && onContinue && answer.toString() == continueAnswer)
                onContinue();
        });
    return id;
}

int PrintDialogs::openPrintError(QPointer<QObject> page)
{
    return page ? openOutcome(false) : 0;
}

QCoro::Task<> PrintDialogs::showPrintConfirmation(QObject *page, std::function<void()> onContinue,
                                                  std::function<void(int)> opened)
{
    // The page is used only here, before the wait.
    const int id = openPrintConfirmation(QPointer<QObject>(page), std::move(onContinue));
    if (!id)
        co_return;
    // Called before the wait, so the page can close the dialog by its id meanwhile.
    if (opened)
        opened(id);
    co_await DialogHost::instance()->waitFor(id);
}

QCoro::Task<> PrintDialogs::showPrintError(QObject *page, std::function<void(int)> opened)
{
    const int id = openPrintError(QPointer<QObject>(page));
    if (!id)
        co_return;
    if (opened)
        opened(id);
    co_await DialogHost::instance()->waitFor(id);
}
