// One tap on "取消预约" reaches the server once, even when the server drops the kept-alive
// connection the request went out on; the patient sees the failure notice and keeps the voucher.
#include "DroppingServer.h"

#include "core/Globals.h"
#include "support/ScopedEnv.h"
#include "support/Screens.h"
#include "visit/AppointSuccessViewController.h"
#include "visit/MyAppointmentController.h"

#include "ui/Recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

TEST(CancelOnce, ACancellationOnADroppedConnectionIsSentOnceAndReportedAsFailed)
{
    DroppingServer server;
    ScopedEnv url("LANYI_API_URL", server.url().toUtf8());
    ScopedEnv probe("LANYI_PROBE_PUBLIC_HOST", server.hostPort().toUtf8());
    server.replies["G002010"] = R"({"R":200,"id":"20001","dept_name":"内科","doct_name":"李明",
        "date":"2025-03-03 星期一 上午 08:00-08:30","reg_no":"3","name":"王丽","status":"已预约","is_able_delete":"0"})";
    server.replies["G002009"] = R"({"R":200,"list":[]})";
    server.actions["G002008"] = {DroppingServer::Drop};
    loginFlag = true;
    userInfoDict = {{"S", "session-1"}, {"login_name", "13800138000"}, {"name", "王丽"}};

    auto nav = showScreen(std::make_shared<MyAppointmentController>());
    auto voucher = std::make_shared<AppointSuccessViewController>();
    voucher->setRecordId("20001");
    nav->pushViewController(voucher, false);
    ASSERT_TRUE(waitUntil([&] { return voucher->actionButton() != nullptr; }));
    ASSERT_EQ(voucher->actionButton()->currentTitle(), "取消预约");

    ui::Recorder::instance().reset();
    tap(voucher->actionButton());
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().notices.empty(); }));
    EXPECT_EQ(ui::Recorder::instance().notices.back().details, "数据传输失败！");
    waitUntil([&] { return server.received.count("G002008") > 1; }, 300);  // a resend would show by now
    EXPECT_EQ(server.received.count("G002008"), 1);
    EXPECT_FALSE(alertMessages().contains("取消预约成功"));
    EXPECT_EQ(nav->topViewController(), voucher);
    EXPECT_TRUE(isShown(voucher->actionButton()));
}

}  // namespace
