#pragma once

// Public interface of the area module for shell authors.
//
// The shell loads the module library (dlopen) and resolves the one exported C function
// GetNelvoForm. Every call opens one more area window inside a panel of the shell.
//
// Arguments, all pointer-sized:
//   appHandle   window handle (platform::WindowHandle, 32-bit value) of the shell's main
//               window; it becomes the owner of every dialog the module shows.
//   hostWindow  the shell's notification window (a QWidget implementing
//               platform::MessageReceiver); it receives WM_USER+4 (0x404, wParam 0,
//               lParam 0) synchronously when a module window closes. Its handler must not
//               delete the panel synchronously: the module window is still closing.
//   operatorCode length-prefixed string: one length byte, then that many GB2312/GB18030
//               bytes (at most 255). Copied at once.
//   parent      the panel (QWidget) that contains the module window; it owns the window,
//               so destroying the panel destroys the window without notification. The
//               shell resizes the window by sending WM_USER+2 (0x402, wParam height,
//               lParam width) to the module window's handle.
//   server      the data server (platform::DispatchObject with the ICoorDisp ids of
//               platform/CoorDisp.h); the module takes its own counted reference.
//
// The function never lets an error escape: a failure while the window is created is shown
// in a message box and the call returns normally.
//
// The module library must stay loaded while any of its windows exists.
//
// What the window asks of the server when it opens (ids of platform/CoorDisp.h). Any
// failure below is shown in a message box with the text in quotes, and the window stays
// empty (no tree, no list, no change possible):
//   GetServerYearMonth  the open accounting period "YYYYMM"        "取得当前年月时出错！"
//   GetServerDateTime   the server's date and time                 "取得当前日期时间时出错！"
//   GetServerDate       the server's date "YYYYMMDD..."            "取得当前日期时出错！"
//   GetEmployeeName     kind 1 and the operator's code: a packet whose first row has
//                       f_zymc; no row counts as a failure        "取得制单人名称时出错！！"
//                       (not asked when the operator code is empty)
//   GetSystemParameters a packet of rows (f_Csmc, f_csz), the system parameters; it must
//                       hold dwlx, the unit type                  "没有可利用的单位类型！"
//                       and, for the unit types 01, 02 and 11, dybm
//                                                  "没有可利用的连锁编码及前台销售柜组编码！"
//                       (djphmrz, ypphchsclfs and zbbm are read when present)
//   GetDatabaseType     "SQLITE" or "POSTGRESQL": which SQL dialect the texts use
// Then the window compares the first six characters of the date with the period and
// refuses to work ("系统尚未结转,请进行结转处理") until the period is the date's month.
// Afterwards it sends SQL texts through QueryData (tbQyda, tbCCQyda, tbqydz) and
// ExecuteBatch (changes to tbQyda and tbqydz, one transaction per batch); a false answer
// with an error payload is shown to the clerk and the window goes on.
// The reference server behind nelvo-shell answers all of this from the tables tbKjqj
// (period), tbZyda (employees) and tbXtcs (parameters); nelvo-shell --demo fills them.

#include <cstdint>

class QWidget;
namespace platform {
class DispatchObject;
}

extern "C" {
using GetNelvoFormFunction = void (*)(std::uintptr_t appHandle, QWidget* hostWindow,
                                      const unsigned char* operatorCode, QWidget* parent,
                                      platform::DispatchObject* server);

__attribute__((visibility("default"))) void
GetNelvoForm(std::uintptr_t appHandle, QWidget* hostWindow, const unsigned char* operatorCode,
             QWidget* parent, platform::DispatchObject* server);
}
