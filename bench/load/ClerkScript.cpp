/*
 * Drives one clerk's area window by weighted random steps that act only through the window's named
 * child widgets, then classifies every message the fixture recorded during each step. runStep
 * picks a step, notes how many messages the fixture already holds, runs the step, counts it by
 * name, and passes the new messages to sortMessages, which uses kindOf to count each one as a
 * collision or a failure. The generator is seeded once, so a seed gives the same sequence of
 * random numbers; which area those numbers land on still depends on what the window shows.
 */
#include "ClerkScript.h"

#include "AreaSession.h"
#include "SessionFixture.h"

#include "area/TfrmArea.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QTreeWidget>
#include <array>
#include <functional>

namespace {

// Area codes that every clerk adds from, so that clerks collide on them.
constexpr int SharedCodeCount = 40;
// At most this many lines for "<" and ">".
constexpr int MostLinesPerTransfer = 6;

// Searches all descendants of the window for a child of this type with this object name.
template <typename Widget> Widget* control(const TfrmArea* window, const char* name)
{
    return window->findChild<Widget*>(QLatin1String(name));
}

// Reads the display text of column 0 for each top-level row of the model, in row order.
QStringList viewLines(const QAbstractItemView* view)
{
    QStringList lines;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString();
    return lines;
}

// Selects the rows with these indexes, and no other, through the view's selection model.
void selectRows(QAbstractItemView* view, const QList<int>& rows)
{
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = view->model()->index(row, 0);
        selection.select(index, index);
    }
    // ClearAndSelect drops any earlier selection, so the transfer button acts only on these rows.
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// The texts of the area nodes (the children of the kind roots).
QStringList areaNodes(const TfrmArea* window)
{
    QStringList nodes;
    // The tree is read two levels deep: each top-level item is a kind root, and its children are
    // the areas.
    const auto* tree = control<QTreeWidget>(window, "TN");
    for (int root = 0; root < tree->topLevelItemCount(); ++root)
        for (int child = 0; child < tree->topLevelItem(root)->childCount(); ++child)
            nodes << tree->topLevelItem(root)->child(child)->text(0);
    return nodes;
}

bool containsAny(const QString& text, std::initializer_list<const char*> needles)
{
    for (const char* needle : needles)
        if (text.contains(QString::fromUtf8(needle)))
            return true;
    return false;
}

} // namespace

ClerkScript::ClerkScript(SessionFixture& fixture, quint32 seed) : m_fixture(fixture), m_random(seed)
{
}

// The tests run in order and the first match wins. The window's check text containing "该区域编码已经存在"
// is tested before the generic "已经存在", so it counts as "code exists (window check)" rather than
// "unique key collision". The delete question is tested first and gives an empty kind, which
// sortMessages counts nowhere.
QString ClerkScript::kindOf(const QString& message)
{
    if (message.endsWith(QStringLiteral("|确定要删除此区域档案嘛？")))
        return {};
    if (message.contains(QStringLiteral("与数据库服务器的连接已断开")))
        return QLatin1String(ConnectionLost);
    // "取得当前年月时出错！", "取得制单人名称时出错！！", ...: the window's system information.
    if (message.contains(QStringLiteral("取得")) && message.contains(QStringLiteral("时出错")))
        return QLatin1String(OpenedUnreachable);
    if (message.contains(QStringLiteral("该区域正在使用")))
        return QStringLiteral("area in use (window check)");
    if (message.contains(QStringLiteral("该区域编码已经存在")))
        return QStringLiteral("code exists (window check)");
    if (containsAny(message, {"更新区域档案失败", "删除区域档案失败"}))
        return QStringLiteral("area gone (window check)");
    // Many clerks on the same rows may wait longer than the lock limit: the action fails,
    // changes nothing and names who held the lock, as designed.
    if (message.contains(QStringLiteral("等待其他会话释放锁超时")))
        return QStringLiteral("lock wait ran out");
    if (containsAny(message, {"UNIQUE constraint failed", "violates unique constraint", "已对照到",
                              "已经存在"}))
        return QStringLiteral("unique key collision");
    if (containsAny(message, {"FOREIGN KEY constraint failed", "violates foreign key constraint",
                              "已不存在"}))
        return QStringLiteral("foreign key collision");
    // Whitespace is collapsed and the text cut to 200 characters, so repeats of one message share
    // a key.
    return QStringLiteral("unexpected: ") + message.simplified().left(200);
}

void ClerkScript::runStep()
{
    struct Step {
        const char* name;
        int weight;
        std::function<void(ClerkScript&)> run;
    };
    // The weights add up to 100, and the table is static, so it is built once per process.
    static const std::array<Step, 9> steps{{
        {"select", 25, [](ClerkScript& s) { s.selectRandomArea(); }},
        {"<", 20, [](ClerkScript& s) { s.mapSome(false); }},
        {">", 15, [](ClerkScript& s) { s.unmapSome(false); }},
        {"<<", 4, [](ClerkScript& s) { s.mapSome(true); }},
        {">>", 5, [](ClerkScript& s) { s.unmapSome(true); }},
        {"add", 10, [](ClerkScript& s) { s.addArea(); }},
        {"modify", 8, [](ClerkScript& s) { s.renameArea(); }},
        {"delete", 10, [](ClerkScript& s) { s.deleteArea(); }},
        {"reopen", 3, [](ClerkScript& s) { s.reopen(); }},
    }};
    int total = 0;
    for (const Step& step : steps)
        total += step.weight;
    // The pick lies in [0, total). Each step's weight is subtracted until the pick goes negative:
    // with pick 30, "select" leaves 5, then "<" leaves -15, so "<" runs. Picks 0 to 24 give
    // "select" and 25 to 44 give "<".
    int pick = m_random.bounded(total);
    for (const Step& step : steps) {
        if ((pick -= step.weight) >= 0)
            continue;
        // Only messages recorded after this index come from the step, so earlier ones are not
        // counted twice.
        const qsizetype first = m_fixture.messages().size();
        step.run(*this);
        ++m_steps[QLatin1String(step.name)];
        sortMessages(first);
        return;
    }
}

void ClerkScript::sortMessages(qsizetype first)
{
    const QStringList& messages = m_fixture.messages();
    for (qsizetype index = first; index < messages.size(); ++index) {
        const QString kind = kindOf(messages[index]);
        if (kind.startsWith(QLatin1String("unexpected: ")))
            ++m_failures[kind];
        else if (!kind.isEmpty())
            ++m_collisions[kind];
    }
}

void ClerkScript::selectRandomArea()
{
    const QStringList nodes = areaNodes(m_fixture.window());
    if (!nodes.isEmpty())
        select(m_fixture.window(), nodes[m_random.bounded(int(nodes.size()))]);
}

void ClerkScript::mapSome(bool all)
{
    TfrmArea* window = m_fixture.window();
    if (all) {
        // "<<" clicks with no selection made.
        control<QAbstractButton>(window, "btnAllToLeft")->click();
        return;
    }
    auto* storage = control<QAbstractItemView>(window, "listccqyda");
    const int count = storage->model()->rowCount();
    if (count == 0)
        return;
    // A few neighbouring lines, as a clerk picks them with Shift.
    const int first = m_random.bounded(count);
    // Picks a run of 1 to 6 rows, cut at the end of the list. With count 10, first 8 and a draw of
    // 4, last is min(10, 13) = 10, giving rows 8 and 9.
    const int last = std::min(count, first + 1 + m_random.bounded(MostLinesPerTransfer));
    QList<int> rows;
    for (int row = first; row < last; ++row)
        rows << row;
    selectRows(storage, rows);
    control<QAbstractButton>(window, "btnToLeft")->click();
}

void ClerkScript::unmapSome(bool all)
{
    TfrmArea* window = m_fixture.window();
    if (all) {
        control<QAbstractButton>(window, "tbnAllToRight")->click();
        return;
    }
    auto* mapped = control<QAbstractItemView>(window, "listDZ");
    const int count = mapped->model()->rowCount();
    if (count == 0)
        return;
    QList<int> rows;
    // Each row is chosen when a draw below count is under 3. With three rows or fewer, every row
    // is therefore chosen; with more rows, about three are chosen on average.
    for (int row = 0; row < count; ++row)
        if (m_random.bounded(count) < MostLinesPerTransfer / 2)
            rows << row;
    // When no row was drawn, one random row is selected so the click always has a selection.
    selectRows(mapped, rows.isEmpty() ? QList<int>{m_random.bounded(count)} : rows);
    control<QAbstractButton>(window, "btnToRight")->click();
}

void ClerkScript::addArea()
{
    // Codes run from L00 to L39, the same range for every clerk, so adds collide.
    const QString code =
        QStringLiteral("L%1").arg(m_random.bounded(SharedCodeCount), 2, 10, QLatin1Char('0'));
    DialogOutcome outcome;
    ::addArea(m_fixture, m_random.bounded(3), code, QStringLiteral("压测新区"), outcome);
}

void ClerkScript::renameArea()
{
    const QStringList nodes = areaNodes(m_fixture.window());
    // Renames only when select reports that the chosen node was selected.
    if (nodes.isEmpty() || !select(m_fixture.window(), nodes[m_random.bounded(int(nodes.size()))]))
        return;
    DialogOutcome outcome;
    renameSelectedArea(m_fixture, QStringLiteral("改名%1").arg(m_random.bounded(100)), outcome);
}

void ClerkScript::deleteArea()
{
    // Deletes whatever is selected now; kindOf gives an empty kind to the confirmation question.
    control<QAbstractButton>(m_fixture.window(), "TbnDelete")->click();
}

void ClerkScript::reopen()
{
    // Restarts the window through the fixture; later steps read the new window's controls.
    m_fixture.startWindow();
}
