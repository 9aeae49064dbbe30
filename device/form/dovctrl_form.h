#pragma once
// The form of the control DOVCtrl: every control of the connection frame, the settings
// panel, the group frame and the engineering view, with its name, caption, default text,
// list, position, font, tool tip, Tag and stored state. The form connects nothing: the
// control's code attaches its handlers to these widgets.
//
// Conventions:
// - objectName is the control's name; element i of a control array is "name(i)"
//   ("txtInput(0)", "cmdSet(26)", "optMode(2)", "txtVoltage(0)").
// - A control's Tag is the QString dynamic property "Tag" (control->property("Tag")).
// - Positions are the design's twips (15 twips a pixel); the default font is the
//   application's font at 8 pt, with 12 pt and 18 pt where the design asks for them.
// - Stacking: the group frame lies over the "Control" frame, the connection frame
//   frmSetting over the whole panel, and Picture1 over the connection frame.
#include <array>

#include <QString>

#include "form/form_widgets.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

struct DOVCtrlForm {
    // The control's design size in twips (the host places it at this size).
    static constexpr int DesignWidth = 8115;
    static constexpr int DesignHeight = 6675;
    static constexpr int InputCount = 29; // value boxes txtInput(0..28)
    static constexpr int ModeCount = 9;   // options optMode(0..8)

    // ---- Connection frame "Connect" (hidden at start) ------------------------------------
    QGroupBox* frmSetting = nullptr;
    // Serial link. Text1 lies over the left end of Combo1 (the port list shows under it).
    QRadioButton* optConnRS232 = nullptr; // "USB / RS232", not chosen
    QLabel* lblComPort = nullptr;         // "COM Port No."
    QLineEdit* Text1 = nullptr;           // "2"
    QComboBox* Combo1 = nullptr;          // port list: drop-down list, empty
    QLabel* lblBaudRate = nullptr;        // "Baud Rate:"
    // Baud rate: editable (the manual connect uses its text, typed or chosen); list
    // 38400 19200 9600 4800, none chosen.
    QComboBox* Combo2 = nullptr;
    QPushButton* cmdAuto = nullptr;  // "Auto Connect", disabled
    QPushButton* Command2 = nullptr; // "Connect to Device", disabled
    QLabel* lblCmdPeriod = nullptr;  // "Cmd Period(ms):"
    QLineEdit* Text5 = nullptr;      // "200"
    QLabel* lblWaitTime = nullptr;   // "Wait Time(ms):"
    QLineEdit* Text6 = nullptr;      // "35"
    // VISA link.
    QRadioButton* optVISA = nullptr;        // "VISA", chosen
    QLabel* lblResource = nullptr;          // "VISA I/O:"
    QComboBox* cmbVISARes = nullptr;        // editable, empty; Tag ""
    QPushButton* cmdAutoConnVISA = nullptr; // "Auto Connect"
    QGroupBox* fraVisaCom = nullptr;        // captionless frame of optVisa2
    QRadioButton* optVisa2 = nullptr;       // "VISA COM3.0 Type Library", chosen
    QPushButton* cmdConnVISA = nullptr;     // "Connect to Device"
    QLabel* Label15 = nullptr;              // "Timeout(ms):"
    QLineEdit* txtVISATimeout = nullptr;    // "200"
    QButtonGroup* grpLink = nullptr;        // optConnRS232 (id 1), optVISA (id 2)
    // Command.
    QLabel* lblCommand = nullptr;      // "Command:"
    QLineEdit* Text2 = nullptr;        // "*IDN?"
    QPushButton* cmdSendCmd = nullptr; // "Send Command", disabled (the connected state)
    QPushButton* Command1 = nullptr;   // "Test Command"
    QLabel* lblResult = nullptr;       // "Result:"
    QLineEdit* txtReturn = nullptr;    // empty

    // ---- Engineering view (all hidden at start) ------------------------------------------
    QPushButton* cmdGetCTRLScrn = nullptr;    // "Get OutP"
    QPushButton* cmdGetBMPFile = nullptr;     // "Get BMP Screen"
    QPushButton* cmdGetPresetFile = nullptr;  // "Get Preset File"
    QPushButton* cmdSetPresetFile = nullptr;  // "Set Preset File"
    QPushButton* cmdWork = nullptr;           // "Outp into BMP"
    QPushButton* cmdConnect = nullptr;        // "Connect DOV", in the "Control" frame
    QPushButton* cmdGetSystemFile = nullptr;  // "Get Sys File"
    QPushButton* cmdSendSystemFile = nullptr; // "Send Sys File"
    QPushButton* cmdConnectOK = nullptr;      // "Return"
    QPushButton* cmdGetSeqFile = nullptr;     // "Get Seq File"
    // Screen picture in the connection frame: a 320 x 240 canvas, and Image1 (scaled
    // contents) over its whole inner area; both hidden at start.
    dovform::PictureBox* Picture1 = nullptr;
    QLabel* Image1 = nullptr;

    // ---- "Control" frame -----------------------------------------------------------------
    QGroupBox* fraControl = nullptr;
    QLabel* lblChannelSetting = nullptr; // "Channel Setting:"
    // Editable, empty: the code shows a text ("CH1") without choosing an entry. Tag "1".
    QComboBox* cmbChannel = nullptr;
    QLabel* lblMode = nullptr; // "Mode:"
    // optMode(i), Tags "2" to "10". None is chosen at design, so that choosing "CC-High" at
    // start-up is a change that runs its handler. One exclusive set (grpMode, id = index).
    std::array<QRadioButton*, ModeCount> optMode{};
    QButtonGroup* grpMode = nullptr;
    QLabel* lblVoltageRange = nullptr;    // "Voltage Range:"
    QComboBox* cmbVolRange = nullptr;     // drop-down list LOW, HIGH; "LOW"; Tag "55"
    QLabel* lblVoRange = nullptr;         // bordered box showing the range reply; empty
    QLabel* lblVolt = nullptr;            // "Volt"
    QPushButton* cmdParalle = nullptr;    // "Set Group", disabled
    QPushButton* cmdClearError = nullptr; // "Clear Error", Tag "52"

    // ---- Read-out frame (captionless) ----------------------------------------------------
    QGroupBox* fraReadout = nullptr;
    dovform::ClickLabel* Label14 = nullptr; // captionless, 375 x 375 at the top left
    QLabel* lblVoltage = nullptr;           // "Voltage", 12 pt, centred
    QLabel* lblCurrent = nullptr;           // "Current"
    QLabel* lblPower = nullptr;             // "Power"
    // Read-outs, one-element arrays: "0.0", 18 pt, orange on black; Tags "48", "49", "50".
    std::array<QLineEdit*, 1> txtVoltage{};
    std::array<QLineEdit*, 1> txtCurrent{};
    std::array<QLineEdit*, 1> txtPower{};
    QCheckBox* chkLoad = nullptr;      // "CHAN LOAD OFF", 12 pt, Tag "51"
    QCheckBox* chkAutoQuery = nullptr; // "Auto Query (Per Sec)"
    QLineEdit* TXT = nullptr;          // the command register, hidden

    // ---- Setting frames, all at 120, 3000 ------------------------------------------------
    // At design only FrameCCStatic is shown; the setting frames and fraOverChk are enabled.
    // Applying a mode (at start-up: CC-High) shows and enables them as the connection allows.
    QGroupBox* FrameCCStatic = nullptr; // "Setting[CC Static]": boxes 0 to 3
    QGroupBox* fraCCDynamic = nullptr;  // "Setting[CC Dynamic]": boxes 4 to 9
    QGroupBox* FrameCV = nullptr;       // "Setting[CV]": boxes 11 to 13 and cmbCVFreq
    QGroupBox* FrameCRStatic = nullptr; // "Setting[CR Static]": boxes 14 to 17
    QGroupBox* fraCRDynamic = nullptr;  // "Setting[CR Dynamic]": boxes 18 to 23
    // Value box k, its "Set" button and its caption label (lblInput(k); box 10 has none,
    // chkVON stands before it). The box and its button carry the box's design Tag
    // (command-table index + 1); the code re-tags boxes 27 and 28 for CV mode and reads the
    // box's Tag, not the button's.
    std::array<QLineEdit*, InputCount> txtInput{};
    std::array<QPushButton*, InputCount> cmdSet{};
    std::array<QLabel*, InputCount> lblInput{};
    QLabel* lblCVFreq = nullptr;    // "Frequence"
    QComboBox* cmbCVFreq = nullptr; // drop-down list LOW, FAST; "LOW"; Tag "24"

    // ---- Protection frame "Protection" ---------------------------------------------------
    QGroupBox* fraOverChk = nullptr;
    QCheckBox* chkVON = nullptr;    // "VON Latch", Tag "56"; row of box 10
    QCheckBox* chkOCP = nullptr;    // "OCP", Tag "40"; row of box 24
    QCheckBox* chkOVP = nullptr;    // "OVP", Tag "41"; row of box 25 (tool tip "Max:")
    QCheckBox* chkUVP = nullptr;    // "UVP", no Tag; row of box 26
    QCheckBox* chkGoNogo = nullptr; // "GoNogo", Tag "44"; boxes 27, 28 below it

    // ---- Group frame "Group Setting" (hidden at start, over the "Control" frame) ---------
    QGroupBox* fraParallel = nullptr;
    QLabel* lblChooseChannel = nullptr; // "Choose Channel"
    QListWidget* List1 = nullptr;       // sorted; tool tip about dragging
    QLabel* lblGroup1 = nullptr;        // "Group1"
    QListWidget* List2 = nullptr;       // sorted
    QLabel* lblGroup2 = nullptr;        // "Group2", hidden
    QListWidget* List3 = nullptr;       // sorted, hidden
    QLabel* lblDisplayStyle = nullptr;  // "Display Style:"
    QComboBox* cmbParaDisp = nullptr;   // drop-down list VI, VW, IW, S; "VI"
    QRadioButton* optPara = nullptr;    // "Parallel " (trailing blank), chosen
    QRadioButton* optSync = nullptr;    // "Sync"
    QButtonGroup* grpParaMode = nullptr;
    QPushButton* cmdParaOK = nullptr;     // "OK"
    QPushButton* cmdParaCancel = nullptr; // "EXIT"

    // ---- Timers (children of the control, both stopped) ----------------------------------
    // Timer1: auto query, interval 200. Timer2: receive poll, interval 35; the control's
    // start-up starts it.
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    // The five setting frames in the order FrameCCStatic, fraCCDynamic, FrameCV,
    // FrameCRStatic, fraCRDynamic.
    std::array<QGroupBox*, 5> settingFrames() const;

    // Builds every control inside the control widget and sizes the control to its design
    // size. Call once.
    void setupUi(QWidget* control);

    // Builders by area, called by setupUi in this order (later areas lie on top).
    void setupControlFrame(QWidget* control);
    void setupReadoutFrame(QWidget* control);
    void setupSettingFrames(QWidget* control);
    void setupProtectionFrame(QWidget* control);
    void setupGroupFrame(QWidget* control);
    void setupConnectionFrame(QWidget* control);
    void setupEngineeringView();
};
