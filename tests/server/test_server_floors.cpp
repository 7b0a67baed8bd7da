// The floor api ("F001…"): departments by floor of a building part, and by name.
#include "ServerHarness.h"

namespace lanyi::server::test {
namespace {

// Checks both floor codes against the sample buildings. F001001 takes a part's id and lists its
// floors, each with its departments in obj_arr; F001002 takes words from a department's name and
// lists the matching buildings, again with departments in obj_arr. A well-formed request that
// finds nothing is answered with 200 and an empty list, while an id that is not a number gets 400.
TEST_F(ServerTest, FloorsOfAPartAndDepartmentsByName)
{
    const QJsonObject floors = call({{QStringLiteral("TX"), QStringLiteral("F001001")}, {QStringLiteral("id"), QStringLiteral("3")}});
    ASSERT_EQ(R(floors), 200);
    const QJsonArray list = floors.value(QStringLiteral("list")).toArray();
    ASSERT_EQ(list.size(), 5);
    // The basement comes first in the list, so index 1 below is the next floor after B1.
    EXPECT_EQ(list.at(0).toObject().value(QStringLiteral("floor")).toString(), QStringLiteral("B1"));
    EXPECT_EQ(list.at(1).toObject().value(QStringLiteral("obj_arr")).toArray().at(0).toObject().value(QStringLiteral("faculty_name")).toString(),
              QStringLiteral("检验科"));

    struct Case {
        QString id;
        int result;
        int floorCount;
    };
    // 99 is a number but no known part, so it is no error; text and an empty id are.
    for (const Case& c : {Case{QStringLiteral("99"), 200, 0}, Case{QStringLiteral("abc"), 400, 0}, Case{QString(), 400, 0}}) {
        const QJsonObject r = call({{QStringLiteral("TX"), QStringLiteral("F001001")}, {QStringLiteral("id"), c.id}});
        EXPECT_EQ(R(r), c.result) << c.id.toStdString();
        EXPECT_EQ(r.value(QStringLiteral("list")).toArray().size(), c.floorCount);
    }

    struct Search {
        QString words;
        QStringList buildings;
    };
    // Extra spaces around and between words do not matter, and a lower-case search works. Spaces
    // alone find nothing instead of listing every building.
    const std::vector<Search> searches = {
        {QStringLiteral("骨科"), {QStringLiteral("门诊楼B区"), QStringLiteral("住院部2号楼")}},
        {QStringLiteral("  血液  病区 "), {QStringLiteral("住院部1号楼")}},
        {QStringLiteral("icu"), {QStringLiteral("住院部2号楼")}},
        {QStringLiteral("牙科"), {}},
        {QStringLiteral("   "), {}},
    };
    for (const Search& s : searches) {
        const QJsonObject r = call({{QStringLiteral("TX"), QStringLiteral("F001002")}, {QStringLiteral("faculty_name"), s.words}});
        ASSERT_EQ(R(r), 200) << s.words.toStdString();
        QStringList names;
        for (const QJsonValue& b : r.value(QStringLiteral("list")).toArray()) {
            names << b.toObject().value(QStringLiteral("build_name")).toString();
            for (const QJsonValue& d : b.toObject().value(QStringLiteral("obj_arr")).toArray())
                EXPECT_FALSE(d.toObject().value(QStringLiteral("floor")).toString().isEmpty());
        }
        // Compares the order of the buildings as well as their names.
        EXPECT_EQ(names, s.buildings) << s.words.toStdString();
    }
}

}  // namespace
}  // namespace lanyi::server::test
