/*
 * Runs the dialog that adds or edits one area record, made of a kind, a code and a name. QydaMode
 * is read on every show and again on OK, so it has to be set before the dialog is shown: 0 means
 * add and 1 means edit. An event filter on the two edits turns Enter into moving on or submitting,
 * and limits how long the code can get. OK checks the window's refusal and the record rules, then
 * either inserts (a duplicate-code query, then a batch) or updates (a batch, then a read-back).
 * After that it mirrors the change in the owning area window's tree. Every handler runs through
 * platform::runGuarded with this window's handle.
 */
#include "area/TfrmQyda.h"

#include "area/AreaModel.h"
#include "area/AreaModuleState.h"
#include "area/AreaStatements.h"
#include "area/RecordRules.h"
#include "area/TFlatComboBox.h"
#include "area/TFlatEdit.h"
#include "area/TfrmArea.h"
#include "host/HostContext.h"
#include "host/HostDataService.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "shared/DialogPlacement.h"
#include "shared/MessageDialog.h"
#include "shared/TFlatButton.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace {

// The same colour as the area window's list background, so the dialog face matches the lists
// behind it.
const QColor kPanelColor(251, 254, 222); // 14614267
const QColor kGreen(0, 128, 0);

void showInformation(const QString& text)
{
    ShowMessageDialog(text, MsgKind::Information, MsgButton::OK);
}

// Both the main Return key and the keypad Enter key count.
bool isEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A key that arrives as a character: everything with a text, Backspace included, but not
// the navigation keys Tab and Delete, which produce no character.
bool isCharacterKey(const QKeyEvent* event)
{
    // For example, an arrow key carries no text and gives false, while a typed letter gives true.
    switch (event->key()) {
    case Qt::Key_Backspace:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return false;
    default:
        return !event->text().isEmpty();
    }
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

} // namespace

// The area window passed in becomes the parent, and areaWindow() looks there first. The fixed size
// equals the panel geometry set in buildLayout.
TfrmQyda::TfrmQyda(QWidget* areaWindow) : QDialog(areaWindow)
{
    setObjectName(QStringLiteral("TfrmQyda"));
    // The hints give the dialog only a title and a close button, with no minimise or maximise
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("区域档案"));
    setFont(platform::songtiFont(12));
    setFixedSize(274, 156);
    buildLayout();
}

void TfrmQyda::buildLayout()
{
    PanelCC = new QFrame(this);
    PanelCC->setObjectName(QStringLiteral("PanelCC"));
    PanelCC->setFrameShape(QFrame::NoFrame);
    PanelCC->setGeometry(0, 0, 274, 156);
    PanelCC->setAutoFillBackground(true);
    QPalette panelPalette = PanelCC->palette();
    panelPalette.setColor(QPalette::Window, kPanelColor);
    PanelCC->setPalette(panelPalette);

    Label1 = makeLabel(PanelCC, "Label1", QStringLiteral("区域类型:"), {15, 16, 54, 12});
    Label2 = makeLabel(PanelCC, "Label2", QStringLiteral("区域编码:"), {15, 46, 54, 12});
    Label3 = makeLabel(PanelCC, "Label3", QStringLiteral("区域名称:"), {15, 75, 54, 12});

    cbqylx = new TFlatComboBox(PanelCC);
    cbqylx->setObjectName(QStringLiteral("cbqylx"));
    cbqylx->setAccessibleName(QStringLiteral("区域类型"));
    cbqylx->setGeometry(84, 12, 159, 20);
    cbqylx->setFaceColor(kPanelColor);
    // The combo index does two jobs: kindKey maps it to a type, and btnaddClick uses it to pick
    // rootNodes[index]. That makes the order of AllAreaTypes the order the tree's root nodes are
    // looked up in.
    for (AreaType type : AllAreaTypes)
        cbqylx->addItem(areaTypeRootLabel(type));
    cbqylx->setCurrentIndex(0);

    edtbm = new TFlatEdit(PanelCC);
    edtbm->setObjectName(QStringLiteral("edtbm"));
    edtbm->setAccessibleName(QStringLiteral("区域编码"));
    edtbm->setGeometry(84, 43, 159, 18);
    // The code edit has no setMaxLength. Typed characters are stopped by edtbmKeyPress, and
    // input-method commits are cut by TFlatEdit to the same AreaCodeMaxLength.
    edtbm->setForceUpperCase(true);
    edtbm->setCommittedTextLimit(AreaCodeMaxLength);
    // The dialog filters the edit's events, so eventFilter sees each key press before the edit
    // does and can swallow it.
    edtbm->installEventFilter(this);

    edtmc = new TFlatEdit(PanelCC);
    edtmc->setObjectName(QStringLiteral("edtmc"));
    edtmc->setAccessibleName(QStringLiteral("区域名称"));
    edtmc->setGeometry(84, 72, 159, 18);
    // The name is limited the plain way, by QLineEdit's own maximum length.
    edtmc->setMaxLength(AreaNameMaxLength);
    edtmc->installEventFilter(this);

    btnadd = new TFlatButton(QStringLiteral("确定(&O)"), PanelCC);
    btnadd->setObjectName(QStringLiteral("btnadd"));
    btnadd->setGeometry(49, 108, 73, 24);
    btnadd->setBorderColor(kGreen);

    btncancel = new TFlatButton(QStringLiteral("取消(&C)"), PanelCC);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    btncancel->setGeometry(145, 108, 72, 24);
    btncancel->setBorderColor(kGreen);
    // Tab stops, so OK and Cancel are reached and pressed without a mouse.
    btnadd->setFocusPolicy(Qt::TabFocus);
    btncancel->setFocusPolicy(Qt::TabFocus);

    // Tab order: code, name, OK, cancel, kind.
    setTabOrder(edtbm, edtmc);
    setTabOrder(edtmc, btnadd);
    setTabOrder(btnadd, btncancel);
    setTabOrder(btncancel, cbqylx);

    // The handle is taken once and captured, so every click runs its handler guarded against this
    // same window.
    const platform::WindowHandle handle = platform::windowHandle(this);
    connect(btnadd, &QPushButton::clicked, this,
            [this, handle] { platform::runGuarded(handle, [this] { btnaddClick(); }); });
    connect(btncancel, &QPushButton::clicked, this,
            [this, handle] { platform::runGuarded(handle, [this] { btncancelClick(); }); });
}

// The dialog is hidden rather than destroyed on cancel and may be shown again. FormShow therefore
// reruns on each show, after the base class and the centring on the owner.
void TfrmQyda::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreOnOwner(*this);
    platform::runGuarded(platform::windowHandle(this), [this] { FormShow(); });
}

void TfrmQyda::FormShow()
{
    // Any mode other than 0 is shown as an edit: the code and kind are locked and focus starts on
    // the name.
    const bool addMode = QydaMode == 0;
    setWindowTitle(addMode ? QStringLiteral("区域档案增加") : QStringLiteral("区域档案编辑"));
    edtbm->setEnabled(addMode);
    cbqylx->setEnabled(addMode);
    (addMode ? edtbm : edtmc)->setFocus();
}

// QDialog would reject on Escape and press a default button on Enter. Both are swallowed here, so
// the dialog closes only through Cancel, the close button or a successful edit.
void TfrmQyda::keyPressEvent(QKeyEvent* event)
{
    // Escape and Enter have no binding on the dialog itself.
    if (event->key() == Qt::Key_Escape || isEnterKey(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmQyda::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled here. Every other event goes to the base filter unchanged.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    bool consumed = false;
    platform::runGuarded(platform::windowHandle(this), [&] {
        if (watched == edtbm)
            consumed = edtbmKeyDown(key) || edtbmKeyPress(key);
        else if (watched == edtmc)
            consumed = edtmcKeyDown(key);
    });
    // Returning true stops the key from reaching the edit. Enter is consumed for moving focus, and
    // a character key is consumed once the code already holds AreaCodeMaxLength characters.
    return consumed || QDialog::eventFilter(watched, event);
}

bool TfrmQyda::edtbmKeyDown(QKeyEvent* event)
{
    if (!isEnterKey(event))
        return false;
    edtmc->setFocus();
    return true;
}

bool TfrmQyda::edtbmKeyPress(QKeyEvent* event)
{
    // For example, with the edit already full, typing one more letter is dropped before the edit
    // sees it.
    return isCharacterKey(event) && edtbm->text().size() >= AreaCodeMaxLength;
}

bool TfrmQyda::edtmcKeyDown(QKeyEvent* event)
{
    if (!isEnterKey(event))
        return false;
    // Enter in the name edit submits exactly as the OK button does.
    btnaddClick();
    return true;
}

void TfrmQyda::btncancelClick()
{
    hide();
}

void TfrmQyda::btnaddClick()
{
    // A refused window stores nothing: the refusal stops work on a period not carried forward.
    if (TfrmArea* window = areaWindow(); window && window->showRefusal())
        return;
    // The rules the import and the database keep; the edits' outer blanks are dropped.
    const RecordRules::Finding code =
        QydaMode == 0 ? RecordRules::checkCode(edtbm->text().trimmed()) : RecordRules::Finding();
    if (code) {
        showInformation(RecordRules::describe(code, QStringLiteral("区域编码")));
        edtbm->setFocus();
        return;
    }
    if (const RecordRules::Finding name = RecordRules::checkName(edtmc->text().trimmed())) {
        showInformation(RecordRules::describe(name, QStringLiteral("区域名称")));
        edtmc->setFocus();
        return;
    }
    // Built before the branch from the same trimmed texts that get stored, so the tree shows what
    // the database holds.
    const QString nodeText = DisplayText(edtbm->text().trimmed(), edtmc->text().trimmed());
    TfrmArea* window = areaWindow();

    // In edit mode the selected node is renamed only after UpdateArea has confirmed the stored
    // name. The dialog then closes with accept.
    if (QydaMode == 1) {
        if (!UpdateArea())
            return;
        if (QTreeWidgetItem* node = window ? window->selectedNode() : nullptr)
            node->setText(0, nodeText);
        accept();
        return;
    }

    // In add mode the dialog stays open: the edits are cleared and focus returns to the code,
    // ready for the next record.
    if (!InsertArea())
        return;
    // The area is stored; a window without roots (start-up refused) just shows no node.
    const int index = cbqylx->currentIndex();
    // The index is checked against rootNodes and the root is checked for null before a child is
    // added. Otherwise the record is stored but no node appears.
    if (window && index >= 0 && index < int(window->rootNodes.size()) && window->rootNodes[index])
        window->rootNodes[index]->addChild(new QTreeWidgetItem(QStringList{nodeText}));
    edtbm->clear();
    edtmc->clear();
    edtbm->setFocus();
}

QString TfrmQyda::kindKey() const
{
    // An index that maps to no type, such as -1 from an empty combo, falls back to AreaType::PICK.
    return areaTypeKey(areaTypeFromIndex(cbqylx->currentIndex()).value_or(AreaType::PICK));
}

bool TfrmQyda::InsertArea()
{
    const QString kind = kindKey();
    const QString code = edtbm->text().trimmed();
    const QString name = edtmc->text().trimmed();
    const platform::WindowHandle handle = platform::windowHandle(this);

    platform::Variant data;
    // On failure, data carries what the server returned, and ShowServerErrors reports it.
    if (!HostDataService::queryData(AreaStatements::areaCodeQuery(code), data)) {
        ShowServerErrors(handle, data);
        return false;
    }
    // cds is the dialog's own dataset and is reloaded on each insert. A non-empty result means the
    // code is already taken.
    cds.loadPacket(data);
    if (!cds.isEmpty()) {
        showInformation(QStringLiteral("该区域编码已经存在，请重新输入！"));
        return false;
    }

    platform::Variant batch(AreaStatements::insertAreaStatement(code, name, kind));
    if (!HostDataService::executeBatch(batch)) {
        ShowServerErrors(handle, batch);
        return false;
    }
    return true;
}

bool TfrmQyda::UpdateArea()
{
    const QString code = edtbm->text().trimmed();
    const QString name = edtmc->text().trimmed();
    // The same trimmed code and name as the tree text, with the kind taken from the combo.
    platform::Variant batch(AreaStatements::updateAreaStatement(name, code, kindKey()));
    // The read-back runs only when the batch succeeded. Both kinds of failure show the same
    // message and leave the dialog open.
    if (!HostDataService::executeBatch(batch) || !areaHasName(code, name)) {
        showInformation(QStringLiteral("更新区域档案失败！"));
        return false;
    }
    return true;
}

bool TfrmQyda::areaHasName(const QString& code, const QString& name)
{
    // An update that matched no row (removed meanwhile, a stored kind in lower case) also
    // succeeds: read the row back to learn whether the rename happened.
    platform::Variant data;
    if (!HostDataService::queryData(AreaStatements::areaNameQuery(code), data)) {
        ShowServerErrors(platform::windowHandle(this), data);
        return false;
    }
    platform::ClientDataset rows;
    rows.loadPacket(data);
    // No row under that code means the rename did not happen.
    if (rows.isEmpty())
        return false;
    const platform::Variant stored = rows.fieldValue(QStringLiteral("f_qymc"));
    // The comparison is exact against the trimmed name. A null field counts as not renamed.
    return !stored.isNull() && stored.toText() == name;
}

TfrmArea* TfrmQyda::areaWindow() const
{
    // The owning window first: with several area windows open, the one that opened the
    // dialog is the one whose tree holds the selected node.
    if (auto* owner = qobject_cast<TfrmArea*>(parentWidget()))
        return owner;
    // When the parent is not an area window, the host context's area form is used, and it may be
    // null as well.
    return qobject_cast<TfrmArea*>(hostContext().AreaForm.data());
}
