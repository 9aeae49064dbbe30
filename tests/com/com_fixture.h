#pragma once
// Shared set-up of the component-layer tests: the test component "KXTest.Gadget",
// registered in this process's private registry store for the length of one test.
#include <gtest/gtest.h>

#include <QString>

#include "component_library.h"
#include "hresult.h"

namespace comtest {

// Absolute path of the test component file (next to the test executable).
QString gadgetFile();

com::ComponentLibrary& gadgetLibrary();

// Registers the test component on set-up and unregisters it on tear-down.
class RegisteredGadget : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// Runs f, which must raise com::Error; returns it (a failed expectation when it does not).
template <class F> com::Error errorOf(F&& f) {
    try {
        f();
    } catch (const com::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no com::Error raised";
    return com::Error(com::S_OK, QString());
}

} // namespace comtest
