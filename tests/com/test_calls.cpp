// Creating the test component by its registered class name and calling it late-bound by
// dispatch id, as the program calls its control.
#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

#include "client.h"
#include "com_fixture.h"
#include "control_site.h"
#include "gadget_ids.h"
#include "host.h"

using namespace comtest;
using com::Dispatch;
using com::Variant;

namespace {

// Dispatch::create and com::createObject take the class name as a QString.
const QString kProgId = QString::fromLatin1(gadget::kProgId);

// Adds nothing to RegisteredGadget and only gives these tests their own suite name.
class Calls : public RegisteredGadget {};

TEST_F(Calls, PropertiesRoundTripWithBooleansAsMinusOne) {
    Dispatch g = Dispatch::create(kProgId);
    // Variant equality compares the type as well as the value, so this checks for a Boolean False,
    // not just a zero.
    EXPECT_EQ(g.get(gadget::kEnabled), Variant(false));

    g.let(gadget::kEnabled, true);
    const Variant on = g.get(gadget::kEnabled);
    EXPECT_EQ(on.type(), com::VarType::Bool);
    // True comes back as the 16-bit value -1, not 1.
    EXPECT_EQ(on.toInt16(), -1);
    // kLocked cannot be written, so its value is whatever the component reports, here True.
    EXPECT_EQ(g.get(gadget::kLocked).toBoolValue(), -1);

    g.let(gadget::kCount, 7);
    // The value is passed as an int but read back as a 16-bit integer, so the expected value needs
    // std::int16_t to compare equal.
    EXPECT_EQ(g.get(gadget::kCount), Variant(std::int16_t(7)));
    g.let(gadget::kCount, "12"); // coerced by the member
    EXPECT_EQ(g.get(gadget::kCount).toInt32(), 12);

    // Either kind bit is fine for a caller that does not know what the member is.
    std::array<Variant*, 0> none{};
    // No arguments are passed and both kind bits are set; the result is the 12 stored by the
    // previous let.
    EXPECT_EQ(g.invoke(gadget::kCount, com::Method | com::PropertyGet, none).toInt32(), 12);
}

// Echo returns "echo: " followed by its argument and writes the upper-cased text back into the
// argument when it is passed by reference.
TEST_F(Calls, ByReferenceArgumentsAreWrittenBackByValueOnesAreNot) {
    Dispatch g = Dispatch::create(kProgId);

    Variant text = "abc";
    EXPECT_EQ(g.call(gadget::kEcho, com::ref(text)).toString(), QStringLiteral("echo: abc"));
    EXPECT_EQ(text, Variant("ABC"));

    // com::ref also works on a plain QString: the written-back value reaches the QString itself.
    QString plain = QStringLiteral("dov");
    g.call(gadget::kEcho, com::ref(plain));
    EXPECT_EQ(plain, QStringLiteral("DOV"));

    Variant kept = "low";
    // The member still upper-cases its argument, but only a copy, so the caller's variant keeps
    // "low".
    EXPECT_EQ(g.call(gadget::kEcho, kept).toString(), QStringLiteral("echo: low"));
    EXPECT_EQ(kept, Variant("low"));
}

// Calls raw Invoke so that each failure is seen as the returned HRESULT and not as a thrown error.
TEST_F(Calls, FailuresComeBackAsCodes) {
    com::Ptr<com::IDispatch> obj = com::createObject(kProgId);
    Variant a = "x", b = "y";
    // Each row passes the first argc of these, so a count of 0 gives an empty span and 2 gives
    // both.
    const std::array<Variant*, 2> two{&a, &b};
    struct Row {
        const char* what;
        com::DispId id;
        std::uint16_t kind;
        std::size_t argc;
        com::HRESULT hr;
    } rows[] = {
        {"unknown dispid", 0x60030099, com::Method, 0, com::DISP_E_MEMBERNOTFOUND},
        {"let on a read-only property", gadget::kLocked, com::PropertyPut, 1,
         com::DISP_E_MEMBERNOTFOUND},
        {"property get of a method", gadget::kEcho, com::PropertyGet, 1,
         com::DISP_E_MEMBERNOTFOUND},
        {"set by reference of a value property", gadget::kCount, com::PropertyPutRef, 1,
         com::DISP_E_MEMBERNOTFOUND},
        {"method without its argument", gadget::kEcho, com::Method, 0, com::DISP_E_BADPARAMCOUNT},
        {"method with one too many", gadget::kEcho, com::Method, 2, com::DISP_E_BADPARAMCOUNT},
        {"get with an argument", gadget::kEnabled, com::PropertyGet, 1, com::DISP_E_BADPARAMCOUNT},
        {"let without a value", gadget::kEnabled, com::PropertyPut, 0, com::DISP_E_BADPARAMCOUNT},
    };
    // Failed lookups and kind mismatches give DISP_E_MEMBERNOTFOUND; wrong argument counts for a
    // known member give DISP_E_BADPARAMCOUNT.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Variant result = "untouched";
        com::ExcepInfo excep;
        EXPECT_EQ(obj->Invoke(r.id, r.kind, std::span(two).first(r.argc), &result, &excep), r.hr);
        // Echo writes back on success, so an unchanged first argument shows that a rejected call
        // does not touch it.
        EXPECT_EQ(a, Variant("x"));
    }
    // Through the Dispatch wrapper, the same failure surfaces as a com::Error that carries the raw
    // code.
    Dispatch g(obj);
    const com::Error e = errorOf([&] { g.call(0x60030099); });
    EXPECT_EQ(e.code(), com::DISP_E_MEMBERNOTFOUND);
}

TEST_F(Calls, AHandlersExceptionIsReportedWithItsText) {
    com::Ptr<com::IDispatch> obj = com::createObject(kProgId);
    com::ExcepInfo excep;
    // The result pointer may be null for a call whose value is not wanted. The raised error comes
    // back as DISP_E_EXCEPTION, with its details in ExcepInfo.
    EXPECT_EQ(obj->Invoke(gadget::kFail, com::Method, {}, nullptr, &excep), com::DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, com::E_INVALIDARG);
    EXPECT_EQ(excep.description, QStringLiteral("Gadget refused"));
    // The source is filled with the class name.
    EXPECT_EQ(excep.source, kProgId);

    Dispatch g(obj);
    com::Error e = errorOf([&] { g.call(gadget::kFail); });
    // The wrapper reports the code from ExcepInfo rather than DISP_E_EXCEPTION.
    EXPECT_EQ(e.code(), com::E_INVALIDARG);
    EXPECT_EQ(e.description(), QStringLiteral("Gadget refused"));
    // A coercion inside a member fails the call with the coercion's code.
    e = errorOf([&] { g.let(gadget::kCount, 40000); });
    // 40000 is above the 16-bit maximum of 32767.
    EXPECT_EQ(e.code(), com::DISP_E_OVERFLOW);
    e = errorOf([&] { g.let(gadget::kEnabled, "maybe"); });
    // "maybe" is neither a number nor True or False.
    EXPECT_EQ(e.code(), com::DISP_E_TYPEMISMATCH);
}

TEST_F(Calls, ObjectsTravelAsReferences) {
    Dispatch g = Dispatch::create(kProgId);
    // MakeChild returns a new object, and its kChildName reads back the name it was given.
    const Variant child = g.call(gadget::kMakeChild, "left");
    ASSERT_EQ(child.type(), com::VarType::Object);
    Dispatch p(child.toObject());
    EXPECT_EQ(p.get(gadget::kChildName).toString(), QStringLiteral("left"));

    g.set(gadget::kPeer, child.toObject());
    // Comparing the object pointers shows that set by reference keeps the same object and does not
    // copy it.
    EXPECT_EQ(g.get(gadget::kPeer).toObject(), child.toObject());
    g.set(gadget::kPeer, nullptr);
    // Setting null leaves an object variant holding Nothing, which differs from an Empty variant.
    EXPECT_EQ(g.get(gadget::kPeer), Variant::fromObject(nullptr));

    Variant notAnObject = "text";
    const std::array<Variant*, 1> arg{&notAnObject};
    // Set by reference accepts only object values.
    const com::Error e = errorOf([&] { g.invoke(gadget::kPeer, com::PropertyPutRef, arg); });
    EXPECT_EQ(e.code(), com::DISP_E_TYPEMISMATCH);
}

TEST_F(Calls, QueryInterfaceAnswersForTheObjectsInterfacesOnly) {
    com::Ptr<com::IDispatch> obj = com::createObject(kProgId);
    EXPECT_TRUE(obj.query<com::IControlWindow>());
    EXPECT_FALSE(obj.query<com::IClassFactory>());

    com::Ptr<com::IUnknown> viaDispatch = obj.query<com::IUnknown>();
    com::Ptr<com::IUnknown> viaWindow = obj.query<com::IControlWindow>().query<com::IUnknown>();
    // Asking for IUnknown through any interface gives the same pointer, which is what makes both
    // pointers one object.
    EXPECT_EQ(viaDispatch.get(), viaWindow.get()); // one identity

    // Pre-set to a non-null value so that the E_NOINTERFACE check below proves QueryInterface
    // writes null on failure.
    void* out = reinterpret_cast<void*>(1);
    // The default interface can be used directly as an IDispatch.
    EXPECT_EQ(obj->QueryInterface(gadget::kIid, &out), com::S_OK);
    auto* dual = static_cast<com::IDispatch*>(out);
    com::ExcepInfo excep;
    Variant result;
    EXPECT_EQ(dual->Invoke(gadget::kLocked, com::PropertyGet, {}, &result, &excep), com::S_OK);
    EXPECT_EQ(result, Variant(true));
    // Raw QueryInterface added a reference that no Ptr owns, so it is released by hand.
    dual->Release();
    EXPECT_EQ(obj->QueryInterface(gadget::kEventIid, &out), com::E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST_F(Calls, CanUnloadNowTracksLiveObjectsAndServerLocks) {
    com::ComponentLibrary& lib = gadgetLibrary();
    // Nothing is alive yet, so the library may unload.
    EXPECT_EQ(lib.canUnloadNow(), com::S_OK);

    Dispatch g = Dispatch::create(kProgId);
    EXPECT_EQ(lib.canUnloadNow(), com::S_FALSE);
    Variant child = g.call(gadget::kMakeChild, "kept");
    // Dropping the gadget alone is not enough, because the child it made holds its own reference.
    g.reset();
    EXPECT_EQ(lib.canUnloadNow(), com::S_FALSE) << "the child is still alive";
    child.clear();
    EXPECT_EQ(lib.canUnloadNow(), com::S_OK);

    // put() lets getClassObject write into the Ptr.
    com::Ptr<com::IClassFactory> factory;
    ASSERT_EQ(lib.getClassObject(gadget::kClsid, com::IClassFactory::iid, factory.put()),
              com::S_OK);
    // The lock outlives the factory object, so it must be undone through a second factory from the
    // same library.
    EXPECT_EQ(factory->LockServer(true), com::S_OK);
    factory.reset();
    EXPECT_EQ(lib.canUnloadNow(), com::S_FALSE) << "locked";
    ASSERT_EQ(lib.getClassObject(gadget::kClsid, com::IClassFactory::iid, factory.put()),
              com::S_OK);
    EXPECT_EQ(factory->LockServer(false), com::S_OK);
    factory.reset();
    EXPECT_EQ(lib.canUnloadNow(), com::S_OK);
}

TEST_F(Calls, ASitePlacesMovesRaisesAndGivesBackTheControlsWindow) {
    QWidget container;
    container.resize(800, 600);
    QWidget sibling(&container);
    {
        com::ControlSite site(&container);
        site.create(kProgId);
        ASSERT_NE(site.window(), nullptr);
        EXPECT_EQ(site.window()->parentWidget(), &container);
        // A freshly created control has a size of 200 by 100.
        EXPECT_EQ(site.width(), 200);
        EXPECT_EQ(site.height(), 100);

        site.setGeometry(10, 20, 300, 150);
        // setLeft and setHeight each change one edge, so (10, 20, 300, 150) becomes (15, 20, 300,
        // 160).
        site.setLeft(15);
        site.setHeight(160);
        EXPECT_EQ(QRect(site.left(), site.top(), site.width(), site.height()),
                  QRect(15, 20, 300, 160));

        site.setVisible(false);
        EXPECT_FALSE(site.isVisible());
        site.setVisible(true);
        EXPECT_TRUE(site.isVisible());

        sibling.raise();
        // Qt keeps a parent's children in stacking order, so the last child is the topmost.
        EXPECT_EQ(container.children().last(), &sibling);
        site.bringToFront();
        EXPECT_EQ(container.children().last(), site.window());

        site.control().let(gadget::kCount, 3);
        EXPECT_EQ(site.control().get(gadget::kCount).toInt32(), 3);
    }
    // Only the sibling is left once the site is gone.
    EXPECT_EQ(container.children().size(), 1) << "the window went back to the control";
    EXPECT_EQ(gadgetLibrary().canUnloadNow(), com::S_OK);
}

TEST_F(Calls, TheControlsWindowOutlivesAContainerDestroyedFirst) {
    auto container = std::make_unique<QWidget>();
    {
        com::ControlSite site(container.get());
        site.create(kProgId);
        QPointer<QWidget> window = site.window();
        // Deletes the container while the site is still alive.
        container.reset();
        ASSERT_TRUE(window) << "deleted with the container";
        // The control's window is left without a parent instead of being deleted along with the
        // container.
        EXPECT_EQ(window->parent(), nullptr);
        // The control still answers calls after its container is gone.
        EXPECT_EQ(site.control().get(gadget::kLocked), Variant(true));
    }
    EXPECT_EQ(gadgetLibrary().canUnloadNow(), com::S_OK);
}

TEST_F(Calls, AComponentFileStaysLoadedWhileItsObjectsLive) {
    Dispatch g = Dispatch::create(kProgId);
    // freeUnusedLibraries returns how many component files it unloaded; none can go while g is
    // alive.
    EXPECT_EQ(com::freeUnusedLibraries(), 0);
    EXPECT_EQ(g.get(gadget::kLocked), Variant(true)); // its code is still there
    g.reset();
    // Releasing the last object lets exactly the gadget's file go.
    EXPECT_EQ(com::freeUnusedLibraries(), 1);
    // Loaded again on demand.
    EXPECT_EQ(Dispatch::create(kProgId).get(gadget::kLocked), Variant(true));
}

} // namespace
