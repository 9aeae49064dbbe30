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
    // Pacing: seconds on LogClock (a monotonic clock, so midnight and clock changes do not
    // count) at the end of the previous pass, or at the start of the run.
    double LastSampleTime = 0.0;
    QElapsedTimer LogClock;
    // The redraw's series, one per plot: LogSeries[2k-2] the voltage and LogSeries[2k-1]
    // the current of channel k, one value per row of the log.
    std::array<QVector<double>, 16> LogSeries;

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
