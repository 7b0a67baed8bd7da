// The app itself: feedback and the version check.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QDateTime>
#include <QJsonArray>

#include <memory>

namespace lanyi::server {
namespace {

struct Feedback {
    QString content;
    QString contact;
    QDateTime at;
};

}  // namespace

void registerAppApi(ApiRegistry& registry, ServerContext& context)
{
    const QJsonObject version = context.fixtures().object(QStringLiteral("version"));
    auto received = std::make_shared<QList<Feedback>>();

    registry.add(QStringLiteral("Z011001"), [received](const ApiCall& call, ServerContext&) {
        const QString content = call.text(QStringLiteral("content"));
        const QString contact = call.text(QStringLiteral("contact_way"));
        if (content.trimmed().isEmpty())
            return fail(Result::BadRequest, QStringLiteral("反馈内容不能为空"));
        if (contact.trimmed().isEmpty())
            return fail(Result::BadRequest, QStringLiteral("请填写正确的邮箱或者手机号"));
        if (received->size() >= 1000)
            received->removeFirst();
        received->append(Feedback{content, contact, QDateTime::currentDateTimeUtc()});
        return ok({}, QStringLiteral("您的反馈我们已经收录。"));
    });

    // "is_update": 1 forced, 0 optional, 2 up to date.
    registry.add(QStringLiteral("Z012001"), [version](const ApiCall& call, ServerContext& ctx) {
        QJsonObject reply{
            {QStringLiteral("edition"), version.value(QStringLiteral("edition")).toString()},
            {QStringLiteral("content"), version.value(QStringLiteral("content")).toString()},
            {QStringLiteral("link"), call.baseUrl + version.value(QStringLiteral("link")).toString()},
        };
        switch (ctx.options().versionMode) {
        case VersionMode::Forced:
            reply.insert(QStringLiteral("is_update"), 1);
            break;
        case VersionMode::Optional:
            reply.insert(QStringLiteral("is_update"), 0);
            break;
        case VersionMode::Current: {
            const QString mine = call.text(QStringLiteral("version_num"));
            reply.insert(QStringLiteral("is_update"), 2);
            reply.insert(QStringLiteral("edition"), mine.isEmpty() ? version.value(QStringLiteral("edition")).toString() : mine);
            reply.insert(QStringLiteral("content"), version.value(QStringLiteral("current_content")).toString());
            break;
        }
        }
        return ok(reply);
    });
}

}  // namespace lanyi::server
