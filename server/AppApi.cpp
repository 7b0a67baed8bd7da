// The app itself: feedback and the version check.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QDateTime>
#include <QJsonArray>

#include <memory>

namespace lanyi::server {
namespace {

// Opinions are kept in the state folder, the newest MaxFeedback of them.
const QString FeedbackName = QStringLiteral("feedback");
constexpr int MaxFeedback = 500;
constexpr qsizetype MaxContact = 100;

}  // namespace

void registerAppApi(ApiRegistry& registry, ServerContext& context)
{
    const QJsonObject version = context.fixtures().object(QStringLiteral("version"));
    auto received = std::make_shared<QJsonArray>(context.state().loadArray(FeedbackName));

    registry.add(QStringLiteral("Z011001"), [received](const ApiCall& call, ServerContext& ctx) {
        QString content, contact;
        if (auto refused = call.boundedText(QStringLiteral("content"), MaxStoredText, content))
            return *refused;
        if (auto refused = call.boundedText(QStringLiteral("contact_way"), MaxContact, contact))
            return *refused;
        if (content.trimmed().isEmpty())
            return fail(Result::BadRequest, QStringLiteral("反馈内容不能为空"));
        if (contact.trimmed().isEmpty())
            return fail(Result::BadRequest, QStringLiteral("请填写正确的邮箱或者手机号"));
        while (received->size() >= MaxFeedback)
            received->removeFirst();
        received->append(QJsonObject{{QStringLiteral("content"), content},
                                     {QStringLiteral("contact_way"), contact},
                                     {QStringLiteral("at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
        if (!ctx.state().save(FeedbackName, *received))
            return fail(Result::Internal, QStringLiteral("系统繁忙，请稍后再试"));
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
