#include "harness/tricky_name.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "harness/demo_accounts.h"
#include "harness/standin_process.h"

namespace quillo::test {

QString DemoDataWithTrickyZoe(const QString& folder) {
    QFile demo(StandInProcess::demoData());
    if (!demo.open(QIODevice::ReadOnly))
        return {};
    QJsonObject data = QJsonDocument::fromJson(demo.readAll()).object();
    QJsonArray accounts = data[u"accounts"].toArray();
    for (QJsonValueRef account : accounts) {
        QJsonObject person = account.toObject();
        if (QString::number(person[u"id"].toInteger()) == kZoe) {
            person[u"name"] = kTrickyName;
            // Assigning through the QJsonValueRef changes the local array, which toArray gave as a
            // copy. That is why the array is put back into data afterwards.
            account = person;
        }
    }
    data[u"accounts"] = accounts;
    const QString path = folder + QStringLiteral("/tricky-name.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(data).toJson()) < 0)
        return {};
    return path;
}

} // namespace quillo::test
