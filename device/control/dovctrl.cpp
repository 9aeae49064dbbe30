// Life cycle of the control: the window and its form, the wiring of every control's events
// to the handlers, start-up and the show event.
#include "dovctrl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include "device/control/form_state.h"
#include "device/control/guard.h"
#include "visa/visacom.h"

namespace kxdevice {

// Storage for the identification parts declared in DOVmod: one copy for the whole library, shared
// by every DOVCtrl object, each an empty QString until code assigns it.
QString DOVmod::sIdnMaker, DOVmod::sIdnModel, DOVmod::sIdnSerial, DOVmod::sIdnVersion;
QString DOVmod::sIdnVerMajor, DOVmod::sIdnVerMinor, DOVmod::sIdnVerBuild;

namespace {

// Watches the control's window for its show event and the command boxes for their keys.
class FormEvents : public QObject {
  public:
    // The filter is parented to the control, so Qt destroys it with the control, and the reference
    // it holds never outlives the object it names.
    explicit FormEvents(DOVCtrl& ctrl) : QObject(&ctrl), ctrl_(ctrl) {}

    // Turns Qt events into handler calls with the key codes those handlers test: 38 for Up, 40 for
    // Down, 13 for Return or the keypad's Enter. Each call runs inside quietly, so an exception it
    // throws stops there.
    bool eventFilter(QObject* watched, QEvent* event) override {
        DOVCtrlForm& ui = ctrl_.form();
        // The same filter also watches the three boxes; only a show event of the control's own
        // window reaches UserControl_Show.
        if (event->type() == QEvent::Show && watched == ctrl_.window()) {
            quietly([&] { ctrl_.UserControl_Show(); });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            // Text2 takes Up and Down to step through the command history and Enter to send; Text5
            // and Text6 react only to Enter, which applies their timer interval.
            if (watched == ui.Text2) {
                if (key == Qt::Key_Up)
                    quietly([&] { ctrl_.Text2_KeyDown(38); });
                else if (key == Qt::Key_Down)
                    quietly([&] { ctrl_.Text2_KeyDown(40); });
                else if (enter)
                    quietly([&] { ctrl_.Text2_KeyPress(13); });
            } else if (watched == ui.Text5 && enter) {
                quietly([&] { ctrl_.Text5_KeyPress(13); });
            } else if (watched == ui.Text6 && enter) {
                quietly([&] { ctrl_.Text6_KeyPress(13); });
            }
        }
        // Returning false lets each box still handle the key itself, so typing and the box's own
        // signals work as without the filter.
        return false; // the keys are not consumed
    }

  private:
    DOVCtrl& ctrl_;
};

} // namespace

// The form is wired before UserControl_Initialize runs, so the changes Initialize makes through
// the form, such as checking the first mode option, already reach their handlers.
DOVCtrl::DOVCtrl(com::ModuleCounter& module) : DispatchObject(module) {
    // The window has no parent: the destructor deletes it itself.
    control_ = new QWidget;
    control_->setObjectName("DOVCtrl");
    ui.setupUi(control_);
    wireForm();
    UserControl_Initialize();
}

// The port is closed only if open, and quietly absorbs a failure to close so the teardown goes on.
// Deleting through the QPointer is a no-op when the window is already gone.
DOVCtrl::~DOVCtrl() {
    // The VISA COM objects and the serial port are released with the control.
    if (MSComm1.PortOpen()) quietly([&] { MSComm1.setPortOpen(false); });
    devDOV.reset();
    rmVisaCom.reset();
    delete control_.data();
}

QWidget* DOVCtrl::GetWindow() {
    return control_;
}

void DOVCtrl::wireForm() {
    // Every handler runs behind a guard: nothing that a handler throws reaches the event
    // loop, and a handler that a change of value triggers runs only for a real change.
    auto on = [this](auto* sender, auto signal, auto handler) {
        connect(sender, signal, this, [this, handler](auto&&...) { quietly([&] { handler(); }); });
    };
    auto clicked = [&](QAbstractButton* b, auto handler) {
        on(b, &QAbstractButton::clicked, handler);
    };
    // chosen acts only on the toggle to checked: the option that loses its check when another is
    // picked runs nothing.
    auto chosen = [this](QRadioButton* b, auto handler) {
        connect(b, &QRadioButton::toggled, this, [handler](bool checked) {
            if (checked) quietly([&] { handler(); });
        });
    };
    // ticked uses stateChanged, so the handler runs on ticking and clearing alike, and also when
    // code sets the box, as setAutoQuery does.
    auto ticked = [&](QCheckBox* b, auto handler) { on(b, &QCheckBox::stateChanged, handler); };
    auto picked = [this](QComboBox* c, auto handler) {
        // Index -1 means no current item, as after clear(); the handler is skipped then.
        connect(c, &QComboBox::currentIndexChanged, this, [handler](int index) {
            if (index >= 0) quietly([&] { handler(); });
        });
    };

    // Command exchange.
    on(ui.TXT, &QLineEdit::textChanged, [this] { TXT_Change(); });
    clicked(ui.cmdSendCmd, [this] { cmdSendCmd_Click(); });
    clicked(ui.Command1, [this] { Command1_Click(); });
    on(ui.Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
    on(ui.Timer2, &QTimer::timeout, [this] { Timer2_Timer(); });
    on(ui.Label14, &dovform::ClickLabel::clicked, [this] { Label14_Click(); });
    auto* events = new FormEvents(*this);
    for (QObject* o : {static_cast<QObject*>(control_.data()), static_cast<QObject*>(ui.Text2),
                       static_cast<QObject*>(ui.Text5), static_cast<QObject*>(ui.Text6)})
        o->installEventFilter(events);

    // Serial connection.
    chosen(ui.optConnRS232, [this] { optConnRS232_Click(); });
    chosen(ui.optVISA, [this] { optVISA_Click(); });
    picked(ui.Combo1, [this] { Combo1_Click(); });
    clicked(ui.Command2, [this] { Command2_Click(); });
    clicked(ui.cmdAuto, [this] { cmdAuto_Click(); });

    // VISA connection.
    clicked(ui.cmdConnVISA, [this] { cmdConnVISA_Click(); });
    clicked(ui.cmdAutoConnVISA, [this] { cmdAutoConnVISA_Click(); });
    clicked(ui.cmdConnect, [this] { cmdConnect_Click(); });
    clicked(ui.cmdConnectOK, [this] { cmdConnectOK_Click(); });

    // Panel.
    for (int i = 0; i < DOVCtrlForm::ModeCount; ++i)
        chosen(ui.optMode[i], [this, i] { optMode_Click(i); });
    // As with the mode options above, each index is captured by value, so every cmdSet button
    // passes its own k.
    for (int k = 0; k < DOVCtrlForm::InputCount; ++k)
        clicked(ui.cmdSet[k], [this, k] { cmdSet_Click(k); });
    ticked(ui.chkLoad, [this] { chkLoad_Click(); });
    ticked(ui.chkOCP, [this] { chkOCP_Click(); });
    ticked(ui.chkOVP, [this] { chkOVP_Click(); });
    ticked(ui.chkVON, [this] { chkVON_Click(); });
    ticked(ui.chkGoNogo, [this] { chkGoNogo_Click(); });
    ticked(ui.chkUVP, [this] { chkUVP_Click(); });
    ticked(ui.chkAutoQuery, [this] { chkAutoQuery_Click(); });
    picked(ui.cmbChannel, [this] { cmbChannel_Click(); });
    picked(ui.cmbCVFreq, [this] { cmbCVFreq_Click(); });
    picked(ui.cmbVolRange, [this] { cmbVolRange_Click(); });
    clicked(ui.cmdClearError, [this] { cmdClearError_Click(); });

    // File transfers and screen capture (engineering view).
    clicked(ui.cmdGetSeqFile, [this] { cmdGetSeqFile_Click(); });
    clicked(ui.cmdGetSystemFile, [this] { cmdGetSystemFile_Click(); });
    clicked(ui.cmdSendSystemFile, [this] { cmdSendSystemFile_Click(); });
    clicked(ui.cmdGetPresetFile, [this] { cmdGetPresetFile_Click(); });
    clicked(ui.cmdSetPresetFile, [this] { cmdSetPresetFile_Click(); });
    clicked(ui.cmdGetBMPFile, [this] { cmdGetBMPFile_Click(); });
    clicked(ui.cmdGetCTRLScrn, [this] { cmdGetCTRLScrn_Click(); });
    clicked(ui.cmdWork, [this] { cmdWork_Click(); });
    on(ui.Picture1, &dovform::PictureBox::clicked, [this] { Picture1_Click(); });

    // Group frame.
    clicked(ui.cmdParalle, [this] { cmdParalle_Click(); });
    clicked(ui.cmdParaOK, [this] { cmdParaOK_Click(); });
    clicked(ui.cmdParaCancel, [this] { cmdParaCancel_Click(); });
    wireGroupLists();
}

// Resets the exchange state and the form to idle. The timer intervals come from the boxes' text
// through periodMs: 250.5 gives 250 (half to even), 70000 gives 65535. Timer1, the auto-query
// poll, stays stopped; Timer2, the receive poll, runs from the start.
void DOVCtrl::UserControl_Initialize() {
    IDN = "";
    PanelMode = 0;
    ui.optMode[0]->setChecked(true);
    InitCmdList();
    bWaitReply = false;
    nReadCount = 0;
    sRxBuffer = "";
    ui.Timer1->setInterval(periodMs(ui.Text5->text()));
    ui.Timer2->setInterval(periodMs(ui.Text6->text()));
    ui.Timer1->stop();
    ui.Timer2->start();
    bDevAvaliable = false;
    ui.Combo2->clear();
    ui.Combo2->addItems({"38400", "19200", "9600", "4800"});
    // Index -1 leaves no baud rate selected; Combo2 is not wired in wireForm, so nothing runs.
    ui.Combo2->setCurrentIndex(-1);
    ui.Combo1->clear();
    ui.cmbChannel->clear();
    // At start-up the send button's enabled flag decides whether a load counts as available.
    bDevAvaliable = isConnected();
    InitColourTable();
    for (QListWidget* list : {ui.List1, ui.List2, ui.List3})
        list->setAcceptDrops(true);
}

// On each show, once a serial device has been found, the first mode option is checked again; if it
// already is, no toggle occurs and optMode_Click does not run.
void DOVCtrl::UserControl_Show() {
    if (bFoundRS232) ui.optMode[0]->setChecked(true);
}

// The connected state has no field of its own: it is the send button's enabled flag, which
// setConnected writes and isConnected reads.
bool DOVCtrl::isConnected() const {
    return ownEnabled(ui.cmdSendCmd);
}

void DOVCtrl::setConnected(bool on) {
    ui.cmdSendCmd->setEnabled(on);
}

} // namespace kxdevice
