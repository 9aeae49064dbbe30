// A tiny component for the tests of the component layer: a control with a Boolean and an
// integer property, a string method that changes its by-reference argument, a method that
// returns an object, an object property set by reference, and a window.
#include <QLabel>
#include <QPointer>

#include "dispatch.h"
#include "exports.h"
#include "gadget_ids.h"

namespace {

class Child final : public com::DispatchObject<Child, com::IDispatch> {
  public:
    Child(com::ModuleCounter& m, QString name) : DispatchObject(m), name_(std::move(name)) {}

    static const com::DispatchTable<Child>& dispatchTable() {
        using T = com::DispatchTable<Child>;
        // The table's only entry is a Name getter, returning the name fixed when the child was
        // made.
        static const T table{{T::get(gadget::kChildName, "Name", &Child::name)}};
        return table;
    }

    com::Variant name() const { return name_; }

  private:
    QString name_;
};

using IGadget = com::DispInterface<gadget::kIid>;

class Gadget final : public com::DispatchObject<Gadget, IGadget, com::IControlWindow> {
  public:
    // The label is created without a parent, so it stays a top-level window until a host takes it;
    // it starts at 200 by 100 pixels.
    explicit Gadget(com::ModuleCounter& m)
        : DispatchObject(m), window_(new QLabel(QStringLiteral("Gadget"))) {
        window_->resize(200, 100);
    }
    // The window goes with the object (unless a host destroyed it already).
    ~Gadget() override { delete window_.data(); }

    static const com::DispatchTable<Gadget>& dispatchTable() {
        using T = com::DispatchTable<Gadget>;
        // Enabled and Count each pair a get with a let under one id, so a single dispatch id
        // serves both reading and writing. Peer uses set, taking an object by reference, and
        // Locked has only a getter, so there is no entry for writing it.
        static const T table{{
                                 T::get(gadget::kEnabled, "Enabled", &Gadget::enabled),
                                 T::let(gadget::kEnabled, "Enabled", &Gadget::setEnabled),
                                 T::get(gadget::kCount, "Count", &Gadget::count),
                                 T::let(gadget::kCount, "Count", &Gadget::setCount),
                                 T::method(gadget::kEcho, "Echo", &Gadget::echo),
                                 T::method(gadget::kMakeChild, "MakeChild", &Gadget::makeChild),
                                 T::method(gadget::kFail, "Fail", 0,
                                           [](Gadget&, const com::Call&) {
                                               // Fail throws on every call, giving the tests a
                                               // fixed error code and text to check.
                                               throw com::Error(com::E_INVALIDARG,
                                                                "Gadget refused");
                                           }),
                                 T::get(gadget::kPeer, "Peer", &Gadget::peer),
                                 T::set(gadget::kPeer, "Peer", &Gadget::setPeer),
                                 T::get(gadget::kLocked, "Locked", &Gadget::locked),
                             },
                             QString::fromLatin1(gadget::kProgId)};
        return table;
    }

    QWidget* GetWindow() override { return window_; }

    com::Variant enabled() const { return enabled_; }
    void setEnabled(const com::Variant& v) { enabled_ = v.toBool(); }
    com::Variant count() const { return count_; }
    void setCount(const com::Variant& v) { count_ = v.toInt16(); }
    com::Variant locked() const { return true; }

    // Returns "echo: <text>" and leaves the text upper-cased in the caller's variable.
    com::Variant echo(com::Variant& text) {
        // The text is read before the variable is changed, so the result keeps the original case;
        // for example, "abc" returns "echo: abc" and leaves "ABC" in the caller's variable.
        const QString s = text.toString();
        text = s.toUpper();
        return QStringLiteral("echo: ") + s;
    }

    com::Variant makeChild(const com::Variant& name) {
        // adopt takes the new object's first reference. The child is built on this Gadget's own
        // module counter.
        com::Ptr<com::IDispatch> child =
            com::Ptr<com::IDispatch>::adopt(new Child(module(), name.toString()));
        return child;
    }

    com::Variant peer() const { return peer_; }
    void setPeer(const com::Variant& v) { peer_ = v.toObject(); }

  private:
    // QPointer turns null if a host destroys the window first, so the destructor's delete then
    // acts on a null pointer, which does nothing.
    QPointer<QWidget> window_;
    bool enabled_ = false;
    std::int16_t count_ = 0;
    com::Ptr<com::IDispatch> peer_;
};

com::Module& gadgetModule() {
    // The module is a function-local static, built on the first call. It describes one class by
    // its ProgID, CLSID, display name, dispatch and event interfaces, and uses creatorOf<Gadget>
    // as its factory.
    static com::Module module(
        {gadget::kLibId, QStringLiteral("KXTestGadget"), QStringLiteral("57.0"), 0x409},
        {{QString::fromLatin1(gadget::kProgId),
          gadget::kClsid,
          QStringLiteral("Gadget Control"),
          {gadget::kIid, QStringLiteral("_Gadget")},
          {gadget::kEventIid, QStringLiteral("__Gadget")},
          true,
          com::creatorOf<Gadget>()}});
    return module;
}

} // namespace

KX_COM_DEFINE_EXPORTS(gadgetModule())
