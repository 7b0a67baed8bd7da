// The app itself: feedback and the version check.
#include "ApiFamilies.h"
#include "ApiRegistry.h"
#include "ServerContext.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace lanyi::server {
namespace {

// Opinions are kept in the database, the newest MaxFeedback of them.
constexpr int MaxFeedback = 500;
constexpr qsizetype MaxContact = 100;

}  // namespace

// Both codes are added without an access argument and so are public: feedback and the version
// check work before anybody signs in.
void registerAppApi(ApiRegistry& registry, ServerContext& context)
{
    const QJsonObject version = context.fixtures().object(QStringLiteral("version"));
    registry.add(QStringLiteral("Z011001"), [](const ApiCall& call, ServerContext& ctx) {
        QString content, contact;
        if (auto refused = call.boundedText(QStringLiteral("content"), MaxStoredText, content))
            return *refused;
        if (auto refused = call.boundedText(QStringLiteral("contact_way"), MaxContact, contact))
            return *refused;
        // Trimming serves the test alone; the text is stored with its spaces as sent.
        if (content.trimmed().isEmpty())
            return fail(Result::BadRequest, QStringLiteral("反馈内容不能为空"));
        if (contact.trimmed().isEmpty())
            return fail(Result::BadRequest, QStringLiteral("请填写正确的邮箱或者手机号"));
        const QJsonObject opinion{{QStringLiteral("content"), content},
                                  {QStringLiteral("contact_way"), contact},
                                  {QStringLiteral("at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
        Sql(ctx.db(), QStringLiteral("INSERT INTO feedback(body) VALUES (?)"),
            {QString::fromUtf8(QJsonDocument(opinion).toJson(QJsonDocument::Compact))});
        // Runs after the insert, so the new row counts towards the limit. With a highest id of
        // 730, ids up to 230 go and 231 to 730 stay, which is at most 500 rows.
        Sql(ctx.db(), QStringLiteral("DELETE FROM feedback WHERE id <= (SELECT max(id) FROM feedback) - ?"), {MaxFeedback});
        return ok({}, QStringLiteral("您的反馈我们已经收录。"));
    });

    // "is_update": 1 forced, 0 optional, 2 up to date.
    registry.add(QStringLiteral("Z012001"), [version](const ApiCall& call, ServerContext& ctx) {
        // The fixture's link is appended to the address the client reached the server by, so the
        // download works under whatever host name the client used.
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
        // Echoes the app's own version_num as the edition, so a client that sends "3.2" is told
        // "3.2" is current. Without a version_num the fixture's edition stays. The content is
        // replaced by the fixture's text for an up-to-date app.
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
    // The version check stays unmarked because it touches no rows and can run in parallel with
    // other calls.
    registry.markWriting({QStringLiteral("Z011001")});
}

}  // namespace lanyi::server
