#pragma once
// FormDOV: the one main window of DOVControl and the program's start object. It holds the
// control CDOV (the load's link and settings panel), the row of page buttons and the page
// frames of the program editor, the sequence editor, the data log and the command page.
//
// One class; its methods are spread over files by concern:
//   mainwindow/formdov.cpp         life cycle: start, Form_Load, Form_Unload, About, Exit
//   mainwindow/formdov_form.cpp    building the window's controls
//   mainwindow/formdov_pages.cpp   the page switch
//   mainwindow/formdov_watch.cpp   the connection watch
//   logging/datalog*.cpp           the data-log page
//
// Positions and sizes in comments and in the page switch are twips (15 twips a pixel).
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <QtGlobal>

#include <array>
#include <memory>

#include "mainwindow/cdov.h"
#include "platform/commondialog.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace dao {
class DataControl;
class DBGrid;
} // namespace dao
namespace kxapp {
class CWGraph;
} // namespace kxapp

class FormDOV : public QWidget {
  public:
    // Builds the window's controls and creates the control CDOV with them. Raises
    // com::Error when the control cannot be created (its class not registered, its file
    // missing).
    FormDOV();
    ~FormDOV() override;

    // The program's start: creates the window (and the control with it) and runs Form_Load.
    // When the control cannot be created or the database cannot be opened, the message has
    // been shown and the result is null: the program ends without showing a window.
    static std::unique_ptr<FormDOV> Start();

    // ---- life cycle (formdov.cpp) --------------------------------------------------------
    // Start-up. False when the database could not be opened: its message has been shown and
    // nothing else was done.
    bool Form_Load();
    // The window is closed: closes the database and its workspace.
    void Form_Unload();

    // ---- page buttons (formdov_pages.cpp; About and Exit in formdov.cpp) -------------------
    void pageConnect_Click();
    void pageControl_Click();
    void pageCommand_Click();
    void pageWave_Click();
    void pageSequence_Click();
    void PageProgram_Click();
    void pageAbout_Click();
    // Ends the process at once: no unload handler runs, nothing is saved or closed.
    [[noreturn]] void pageExit_Click();

    // ---- connection watch (formdov_watch.cpp) --------------------------------------------
    void TimerChkConnected_Timer();

    // ---- the window's controls (formdov_form.cpp) ----------------------------------------
    ::CDOV CDOV;

    QToolButton* pageConnect = nullptr;
    QToolButton* pageControl = nullptr;
    QToolButton* pageCommand = nullptr;
    QToolButton* pageWave = nullptr;
    QToolButton* pageSequence = nullptr;
    QToolButton* PageProgram = nullptr;
    QToolButton* pageAbout = nullptr;
    QToolButton* pageExit = nullptr;

    QGroupBox* fraProgram = nullptr;  // "Program" (program editor)
    QGroupBox* fraSequence = nullptr; // "Sequence" (sequence page)
    QGroupBox* frmDatalog = nullptr;  // "Data Log" (data-log page)
    QGroupBox* fraCommand = nullptr;  // "Command" (command page)

    // The file chooser shared by the saved logs and the stored programs (hidden).
    QFrame* FrameDataFileOperate = nullptr;

    // The file and printer dialog of every page.
    kx::CommonDialog CommonDialog1;

    // The connection watch: every 1200 ms until the first tick that finds the load connected.
    QTimer TimerChkConnected;

    // ---- sequence page -------------------------------------------------------------------
    QString SeqFilePath; // the sequence file opened on the sequence page

    // ---- data-log page (logging/) --------------------------------------------------------
    //   logging/datalog_form.cpp     the page's controls
    //   logging/datalog_run.cpp      the run: start, stop, one sample
    //   logging/datalog_redraw.cpp   the redraw from the table and the axes' scaling
    //   logging/datalog_view.cpp     plot boxes, graph modes, cursor read-out, axis ranges
    //
    // Builds the page's own controls inside frmDatalog (called once while the window is
    // built, after logStart and logStop exist).
    void setupDataLogPage();
    // Start-up: fills the range combos, empties the current log and binds its grid.
    void InitDataLog();
    // The start button's picture and state when the page is shown.
    void UpdateLogStartButton();
    // Runs a whole run: returns only when the run has ended (logStop_Click).
    void logStart_Click();
    // Before a data-log or command run: True with a load connected, else the message
    // "Please Connect Device first, and then try again!" and False.
    bool ConnectedForRun();
    // Ends the run at the end of the pass under way; the log stays the current log.
    void logStop_Click();
    // One pass of the run: two queries, one row, the live graph, the pacing.
    void SampleDataLog();
    // Redraws the graph from the current log and scales the automatic Y axes.
    void logRefresh_Click();
    void cbPlot_Click(int Index);
    void optGraphMode_Click(int Index);
    void graphLog_CursorChange(int CursorIndex, double XPos, double YPos, bool Tracking);
    void cmbXLength_Click();
    void cmbYVoltage_Click();
    void cmbYCurrent_Click();

    bool LogRunning = false;    // a run is active
    bool UnloadPending = false; // closed during a run: unload when the run's loop ends
    qint32 LogSampleCount = 0;  // rows of the current log
    qint16 LogChannelCount = 0; // channels of the current log
    // Pacing: the time on LogClock (seconds on a monotonic clock, so midnight and clock
    // changes do not count) at which the schedule had the pass under way due. The run's
    // start, then one second more a pass; a pass that ended late moves it to its end.
    double LastSampleTime = 0.0;
    QElapsedTimer LogClock;

    QToolButton* logStart = nullptr;     // "Start Log"
    QToolButton* logStop = nullptr;      // "Stop Log"; enabled exactly while a run is active
    QToolButton* logRefresh = nullptr;   // "Refresh"
    dao::DataControl* DataLog = nullptr; // the current log's data control (DataMeasure)
    dao::DBGrid* DBGrid1 = nullptr;      // the current log's grid, bound to DataLog
    kxapp::CWGraph* graphLog = nullptr;  // the log graph, under the grid
    QGroupBox* FrameChannel = nullptr;   // the plot boxes
    std::array<QCheckBox*, 16> cbPlot{}; // "Ch1 V", "Ch1 A", ... "Ch8 A": box j, plot j + 1
    std::array<QRadioButton*, 3> optGraphMode{}; // "Zoom", "Pan", "Cursor Coodinates"
    QGroupBox* FrameCursor = nullptr;            // "Cursor Information"
    QLineEdit* XPosition = nullptr;              // the cursor's time "HH:MM:SS"
    QLineEdit* YPosition = nullptr;              // the cursor's value
    QComboBox* cmbXLength = nullptr;             // "Time Len"
    QComboBox* cmbYVoltage = nullptr;            // "Voltage"
    QComboBox* cmbYCurrent = nullptr;            // "Current"

    // ---- saved logs, file chooser, CSV export and printing (logging/) --------------------
    //   logging/chooser.cpp          the file chooser FrameDataFileOperate (see chooser.h)
    //   logging/savedlogs.cpp        save, open and delete saved logs
    //   logging/savedlogs_form.cpp   the saved-log, export and print buttons of the page
    //   logging/export.cpp           the CSV export and the printout of the graph
    //
    // Builds the chooser's controls inside FrameDataFileOperate (called once while the
    // window is built, after the frame exists).
    void setupFileChooser();
    // Builds logSave, logOpen, logDelete, cmdExport and logPrint in the data-log page's bar.
    void setupSavedLogButtons();
    // Opens the chooser: brings FrameDataFileOperate to the front and shows it, sets the
    // title and the Tag of cmdOKDataLogFile, shows `list` and hides the other two lists.
    void OpenFileChooser(const QString& title, const QString& okTag, class QListWidget* list);
    // What OK runs for a Tag of cmdOKDataLogFile; a later registration of a Tag replaces it.
    using ChooserOperation = void (FormDOV::*)();
    void AddChooserOperation(const QString& tag, ChooserOperation operation);
    // Runs the operation named by the Tag of cmdOKDataLogFile, then hides the chooser.
    void cmdOKDataLogFile_Click();
    // Hides the chooser and its three lists.
    void cmdCancelDataLogFile_Click();

    // Saves the current log under a new LogID (messages for an empty log and failures).
    void logSave_Click();
    void logOpen_Click();
    void logDelete_Click();
    // Opens the saved log selected in lstLogMain as the current log and redraws it.
    void OpenDataLogFile();
    // Deletes the saved log selected in listLogDel after asking.
    void DeleteDataLogFile();
    // The LogID that a save on `day` gets: "YYYYMMDD" and the day's next three-digit
    // counter. Raises a kx::RuntimeError when the day already holds a log with counter 999.
    QString NewLogID(const class QDate& day);
    // Writes the current log to a CSV file chosen in the save dialog.
    void cmdExport_Click();
    // Prints a picture of graphLog (in print colours) on a landscape page.
    void logPrint_Click();

    struct ChooserOperationEntry {
        QString tag;
        ChooserOperation run = nullptr;
    };
    QVector<ChooserOperationEntry> ChooserOperations;

    class QLabel* lblLogTitle = nullptr;               // the chooser's title
    class QListWidget* lstProgFile = nullptr;          // stored programs (hidden)
    class QListWidget* lstLogMain = nullptr;           // saved logs to open (hidden)
    class QListWidget* listLogDel = nullptr;           // saved logs to delete (hidden)
    class QPushButton* cmdOKDataLogFile = nullptr;     // "OK"; its Tag names the operation
    class QPushButton* cmdCancelDataLogFile = nullptr; // "Cancel"
    std::array<QFrame*, 3> Line21{};                   // the chooser's framing lines
    QToolButton* logSave = nullptr;                    // "Save Log File"
    QToolButton* logOpen = nullptr;                    // "Open Log File"
    QToolButton* logDelete = nullptr;                  // "Delete Log File"
    QToolButton* cmdExport = nullptr;                  // "Save Log File" (CSV export)
    QToolButton* logPrint = nullptr;                   // "Print Log Picture"

    // ---- sequence page (programs/sequence*.cpp) -------------------------------------------
    //   programs/sequence_image.{h,cpp}  the image's layout, checksum and tables (no window)
    //   programs/sequence_decode.cpp     the decoders and scale lookups, with their messages
    //   programs/sequence_form.cpp       the page's controls inside fraSequence
    //   programs/sequence_page.cpp       reset, fetch, open, save
    //   programs/sequence_send.cpp       the send to the load
    // SeqFilePath (above) names a file that seqOpen_Click opens without the dialog.
    //
    // Builds the page's controls inside fraSequence (called once while the window is built).
    void setupSequencePage();
    // Empties the list and both tables, rebinds the grids and sets the load buttons.
    void InitSequencePage();
    // Fetches the load's sequence into "DOVSeq.a" of the temporary folder and opens it.
    void SeqLoad_Click();
    // Opens SeqFilePath, or a file chosen in the open dialog: checks, decodes and shows it.
    void seqOpen_Click();
    // Sends the mode, the header values and the points of the loop to the load.
    void seqSend_Click();
    // Writes SeqFileData unchanged to "test.a" in the program's folder.
    void seqSave_Click();
    void seqDelete_Click();

    // The decoders: the text of a code, or "" after the decoder's message.
    QString ByteToLoadModule(quint8 code);
    QString ByteToLoadMode(quint8 code);
    QString ByteToLoadRange(quint8 code);
    // Seconds per count as the text of the number, or "" after "SEQ TimeBase Undefined".
    QString ByteToSeqTimeBase(qint32 code);
    // Scales for SeqMode, SeqLoadModule and SeqRange; 0 after a message.
    float GetValueScale();
    double GetSWValueScale();

    QByteArray SeqFileData = QByteArray(4380, '\0'); // the image last read
    qint32 FileChecksum = 0;                         // its stored checksum
    QString SeqLoadModule;                           // module text
    QString SeqMode;                                 // "CC", "CR", "CV" or ""
    QString SeqVersion;                              // sequence version
    QString SeqMasterFirmware;                       // master firmware version
    QString SeqRange;                                // "High", "Low" or ""
    QString SeqVRange;                               // the voltage-range byte as decimal text
    QString SeqLoopStart;                            // loop start, counted from 1
    QString SeqLoopEnd;                              // loop end, counted from 1

    class QListWidget* lstSequence = nullptr; // the six header lines
    dao::DBGrid* DBGridHead = nullptr;        // header values, bound to datDOVSeqSet
    dao::DBGrid* DBGridSequence = nullptr;    // points, bound to datDOV
    dao::DataControl* datDOVSeqSet = nullptr; // "Sequence Settings" (DOVSeqHead)
    dao::DataControl* datDOV = nullptr;       // "Sequence 120 Points" (DOVSeqData)
    QToolButton* SeqLoad = nullptr;           // "Load Sequence from DOV"
    QToolButton* seqSend = nullptr;           // "Transfer Sequence to DOV"
    QToolButton* seqOpen = nullptr;           // "Open Sequence File"
    QToolButton* seqDelete = nullptr;         // "Delete Sequence File"
    QToolButton* seqSave = nullptr;           // "Save Sequence File"

    // ---- command page (console/) ---------------------------------------------------------
    //   console/console_form.cpp      the page's controls and their pictures
    //   console/console_catalog.cpp   the command catalogue and its selection
    //   console/console_script.cpp    the script: insert, delete, move, open and save
    //   console/console_run.cpp       single step and repeat run, Stop, run mode, Start's state
    //   console/console_log.cpp       the execution log: panels, refresh, save
    //
    // Builds the page's controls inside fraCommand (called once while the window is built).
    void setupCommandPage();
    // Start-up: reads the catalogue "dovCommands.dat" beside the program into CommandCatalog
    // and lstCommand. A file that cannot be read shows its error; start-up goes on.
    void InitListCommand();
    void lstCommand_Click();
    void lstCommand_DblClick();
    void cmdInsert_Click();
    void cmdDelete_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdOpenSCPI_Click();
    void cmdSaveSCPI_Click();
    // Single step: sends the selected line. Repeat: runs the whole run and returns only when
    // it has ended (cmdStop_Click, clearing chkRepeat, or a page switch).
    void cmdStart_Click();
    void cmdStop_Click();
    void chkRepeat_Click();
    void cmdShowPages_Click();
    void cmdRefresh_Click();
    void cmdSaveResult_Click();
    void txtValue_GotFocus();
    // The start button's picture and state when the page is shown.
    void UpdateCmdStartButton();

    std::shared_ptr<class CommandCollection> CommandCatalog; // the catalogue, by command text
    bool CmdStepBusy = false; // a single step is under way: another press is ignored

    class QListWidget* lstCommand = nullptr;   // the catalogue's commands
    std::array<class QLabel*, 3> lblCommand{}; // "Command:", "Description:", "Format:"
    class QListWidget* lstCmdPool = nullptr;   // the script
    class RichTextBox* txtExecLog = nullptr;   // the execution log (stored hidden)
    QToolButton* cmdInsert = nullptr;
    QToolButton* cmdDelete = nullptr;
    QToolButton* cmdUp = nullptr;
    QToolButton* cmdDown = nullptr;
    QCheckBox* chkSend = nullptr;         // "Send Value:"
    QLineEdit* txtValue = nullptr;        // the value for Insert
    QCheckBox* chkRepeat = nullptr;       // "Single Step" / "Repeat"
    QGroupBox* Frame4 = nullptr;          // the row of buttons below
    QToolButton* cmdStart = nullptr;      // "Start Log"
    QToolButton* cmdStop = nullptr;       // "Stop Log"; enabled while a repeat run goes on
    QToolButton* cmdRefresh = nullptr;    // "Refresh"
    QToolButton* cmdShowPages = nullptr;  // "Show Log" / "Show CMD"
    QToolButton* cmdSaveSCPI = nullptr;   // "Save Command File"
    QToolButton* cmdOpenSCPI = nullptr;   // "Open Commad File"
    QToolButton* cmdSaveResult = nullptr; // "Save Run Cmd's Log File"

    // ---- program page (programs/program*.cpp) --------------------------------------------
    //   programs/program_form.cpp      the page's controls: step grid, chain combos, buttons
    //   programs/program_frames.cpp    the step editor, chain editor and progress frames
    //   programs/program_editor.cpp    the page reset, the step cells and the step editor
    //   programs/program_chain.cpp     the chain editor
    //   programs/program_storage.cpp   stored programs in the database (save, open, delete)
    //   programs/program_exchange.cpp  import and transfer through the system-settings image
    //   programs/program_image.h       the image and the step record, without a window
    //
    // Builds the page's controls inside fraProgram (called once while the window is built).
    void setupProgramPage();
    // Resets the whole page: editor lists, chain editor lists, chain combos, cells, buttons.
    void InitProgramPage();
    // Empties the 120 step cells only.
    void ClearMemSettingCells();
    // Puts a MemSettingText into the step editor (a text of other than 13 fields: nothing).
    void ShowMemSetting(const QString& s);
    // Commits the step editor into the cell whose index is the Tag of frameMemorySetting.
    void cmdMemSetOK_Click();
    void cmdMemSetCancel_Click();
    // Any mouse button on cell Index opens the step editor on it.
    void txtMemSetting_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void chkMemSet_Click(int Index);
    void chkShortCH_Click(int Index);
    void txtProgMem_Change(int Index);
    // Enter (13) spreads the mask of txtMemCH over chkShortCH. A mask that needs a ninth box
    // raises kx::RuntimeError 9 after the eight boxes were set.
    void txtMemCH_KeyPress(int KeyAscii);
    void progReset_Click();
    // The chain editor.
    void progOrder_Click();
    void cmdProgAdd_Click();
    void cmdProgRemove_Click();
    void cmdProgUp_Click();
    void cmdProgDown_Click();
    void cmdProgOrderExit_Click();
    void cmdProgOrderCancel_Click();
    void chkProgLoop_Click();
    void lstProgramOrder_Click(int Index);
    // Stored programs: save, offer for opening or deleting, and the chooser's OK for them.
    void progSave_Click();
    void progOpenDB_Click();
    void progDelete_Click();
    void OpenOrDeleteProgramFile();
    // The exchange with the load and with image files.
    void progLoad_Click();
    void progOpen_Click();
    void progSend_Click();

    // The file that the next progOpen_Click imports without asking (set by progLoad_Click).
    QString ProgFilePath;

    std::array<QLineEdit*, 120> txtMemSetting{}; // step cells; Tag = MemSettingText
    std::array<QComboBox*, 13> cmbProgChain{};   // 0..11 links of P1..P12, 12 the start
    class QPushButton* progOrder = nullptr;      // "Program Chain"
    QToolButton* progReset = nullptr;            // "Clear All of Program Setting"
    QToolButton* progLoad = nullptr;             // "Import Porgram from DOV"
    QToolButton* progSend = nullptr;             // "Transfer Program to DOV"
    QToolButton* progOpen = nullptr;             // "Open Program from File"
    QToolButton* progOpenDB = nullptr;           // "Open Program from Hisstory"
    QToolButton* progDelete = nullptr;           // "Delete Program File"
    QToolButton* progSave = nullptr;             // "Save Program File"
    // The step editor (hidden); its Tag is the index of the cell being edited.
    QGroupBox* frameMemorySetting = nullptr;
    QComboBox* cmbMemory = nullptr;         // "1".."120"
    QComboBox* cmbMemRun = nullptr;         // "SKIP", "AUTO", "MANUAL"
    QComboBox* cmbMemoryProg = nullptr;     // "1".."12" (hidden)
    QComboBox* cmbMemorySequence = nullptr; // "1".."10" (hidden)
    std::array<QCheckBox*, 4> chkMemSet{};  // time ticks: on (hidden), off, P/F, short
    std::array<QLineEdit*, 4> txtProgMem{}; // times: on, off, P/F, short
    // 0..3 the time labels, 5 and 6 the progress labels (4: none).
    std::array<class QLabel*, 7> lblMemory{};
    std::array<class QLabel*, 4> lblMemoryLim{};
    std::array<QCheckBox*, 8> chkShortCH{}; // "CH1".."CH8"
    QLineEdit* txtMemCH = nullptr;          // the short-channel mask, decimal
    class QPushButton* cmdMemSetOK = nullptr;
    class QPushButton* cmdMemSetCancel = nullptr;
    // The chain editor (hidden).
    QGroupBox* fraProgramOrder = nullptr;
    std::array<class QListWidget*, 2> lstProgramOrder{}; // free programs, the chain
    QToolButton* cmdProgAdd = nullptr;
    QToolButton* cmdProgRemove = nullptr;
    QToolButton* cmdProgUp = nullptr;
    QToolButton* cmdProgDown = nullptr;
    QCheckBox* chkProgLoop = nullptr;                // "Loop"
    QLineEdit* txtProgLoopStart = nullptr;           // the loop start; Tag = its position from 1
    class QPushButton* cmdProgOrderExit = nullptr;   // "OK"
    class QPushButton* cmdProgOrderCancel = nullptr; // "Cancel"
    // The transfer's progress (hidden).
    QGroupBox* frameProgress = nullptr;
    class QProgressBar* pbProg = nullptr; // 0..12
    class QProgressBar* pbSeq = nullptr;  // 0..10

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Window building (formdov_form.cpp).
    void setupForm();
    void setupPageButtons();
    void setupPageFrames();

    // Page switch helpers (formdov_pages.cpp).
    void StopLogRun();
    void StopCmdRun();
    void HideFramesExcept(const QGroupBox* keep);
    void PlaceFrame(QGroupBox* frame);
    void PlaceControl();
    void SetFrameHeight(const QGroupBox* frame);
    void SetControlHeight();
    void SetHeight(int twips);
    void SetWidth(int twips);
};
