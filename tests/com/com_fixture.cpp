/*
 * Resolves the KX_TEST_GADGET path to an absolute one, loads that component library, and has
 * RegisteredGadget register its server before each test and unregister it after.
 */
#include "com_fixture.h"

#include <QFileInfo>

namespace comtest {

QString gadgetFile() {
    return QFileInfo(QStringLiteral(KX_TEST_GADGET)).absoluteFilePath();
}

com::ComponentLibrary& gadgetLibrary() {
    return com::ComponentLibrary::load(gadgetFile());
}

void RegisteredGadget::SetUp() {
    ASSERT_EQ(gadgetLibrary().registerServer(), com::S_OK);
}

void RegisteredGadget::TearDown() {
    EXPECT_EQ(gadgetLibrary().unregisterServer(), com::S_OK);
}

} // namespace comtest
