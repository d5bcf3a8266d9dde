<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AdminText</name>
    <message>
        <source>unknown option %1</source>
        <translation>未知选项 %1</translation>
    </message>
    <message>
        <source>%1 is given twice</source>
        <translation>%1 给了两次</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 不带值</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 需要一个值</translation>
    </message>
    <message>
        <source>%1 needs a value, not an empty text</source>
        <translation>%1 需要一个值，不能是空文本</translation>
    </message>
    <message>
        <source>%1 takes a table and a file</source>
        <translation>%1 需要一个表和一个文件</translation>
    </message>
    <message>
        <source>the file name is empty</source>
        <translation>文件名为空</translation>
    </message>
    <message>
        <source>import reads a file, not standard input</source>
        <translation>import 只读文件，不读标准输入</translation>
    </message>
    <message>
        <source>unknown kind %1 (PICK, PUT, MPICK)</source>
        <translation>未知的类型 %1（可用 PICK、PUT、MPICK）</translation>
    </message>
    <message>
        <source>unknown encoding %1 (utf-8, gb18030)</source>
        <translation>未知的编码 %1（可用 utf-8、gb18030）</translation>
    </message>
    <message>
        <source>%1 takes one batch id (a number that history shows)</source>
        <translation>%1 需要一个批次号（history 显示的数字）</translation>
    </message>
    <message>
        <source>%1 needs a date YYYY-MM-DD, not %2</source>
        <translation>%1 需要 YYYY-MM-DD 格式的日期，而不是 %2</translation>
    </message>
    <message>
        <source>--limit needs a positive number, not %1</source>
        <translation>--limit 需要一个正整数，而不是 %1</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>没有给出命令</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>未知命令 %1</translation>
    </message>
    <message>
        <source>%1 does not take %2</source>
        <translation>%1 不接受 %2</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>多余的参数 %1</translation>
    </message>
    <message>
        <source>%1 changes data: give --operator CODE, the employee who makes the change</source>
        <translation>%1 会修改数据：请用 --operator 编码 指定做出修改的职员</translation>
    </message>
    <message>
        <source>areas</source>
        <translation>个区域</translation>
    </message>
    <message>
        <source>area</source>
        <translation>个区域</translation>
    </message>
    <message>
        <source>storage areas</source>
        <translation>个存储区域</translation>
    </message>
    <message>
        <source>storage area</source>
        <translation>个存储区域</translation>
    </message>
    <message>
        <source>mappings</source>
        <translation>条对照</translation>
    </message>
    <message>
        <source>mapping</source>
        <translation>条对照</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot read the employees: %1</source>
        <translation>nelvo-admin：无法读取职员：%1</translation>
    </message>
    <message>
        <source>nelvo-admin: --operator %1 is no employee of %2 (tbZyda)</source>
        <translation>nelvo-admin：--operator %1 不是 %2 的职员（tbZyda）</translation>
    </message>
    <message>
        <source>nelvo-admin: no database at %1; start nelvo-shell once to create it, or give --database</source>
        <translation>nelvo-admin：%1 没有数据库；请先启动一次 nelvo-shell 来建立它，或用 --database 指定</translation>
    </message>
    <message>
        <source>nelvo-admin: no database file at %1</source>
        <translation>nelvo-admin：%1 没有数据库文件</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot open %1: %2</source>
        <translation>nelvo-admin：无法打开 %1：%2</translation>
    </message>
    <message>
        <source>area %1 is already on line %2</source>
        <translation>区域 %1 已在第 %2 行</translation>
    </message>
    <message>
        <source>area %1 exists already (a %2 area)</source>
        <translation>区域 %1 已经存在（类型为 %2）</translation>
    </message>
    <message>
        <source>cannot read the database: %1</source>
        <translation>无法读取数据库：%1</translation>
    </message>
    <message>
        <source>no audit trail in this database</source>
        <translation>这个数据库中没有操作记录</translation>
    </message>
    <message>
        <source>cannot read the audit trail: %1</source>
        <translation>无法读取操作记录：%1</translation>
    </message>
    <message>
        <source>#%1 %2 operator %3</source>
        <translation>#%1 %2 操作员 %3</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>（无）</translation>
    </message>
    <message>
        <source>%1: open period %2 is the current month already; nothing changed</source>
        <translation>%1：当前会计期间 %2 已是本月；没有修改</translation>
    </message>
    <message>
        <source>%1: open period %2 is later than this month %3; carry-forward does not move it back (--force does)</source>
        <translation>%1：当前会计期间 %2 晚于本月 %3；结转不会把它往回改（--force 会）</translation>
    </message>
    <message>
        <source>carry-forward failed: %1</source>
        <translation>结转失败：%1</translation>
    </message>
    <message>
        <source>%1: open period %2 → %3</source>
        <translation>%1：当前会计期间 %2 → %3</translation>
    </message>
    <message>
        <source>quoted field opened on line %1 is not closed</source>
        <translation>第 %1 行开始的引号字段没有结束</translation>
    </message>
    <message>
        <source>text after the closing quote of a field</source>
        <translation>字段的结束引号之后还有文本</translation>
    </message>
    <message>
        <source>quote inside a field that does not start with a quote</source>
        <translation>不以引号开头的字段中含有引号</translation>
    </message>
    <message>
        <source>%1 is the database itself (or one of its files); nothing written</source>
        <translation>%1 就是数据库本身（或它的文件之一）；没有写入</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>标准输出</translation>
    </message>
    <message>
        <source>NULL, written as an empty field</source>
        <translation>NULL，写为空字段</translation>
    </message>
    <message>
        <source> (%1 %2); import refuses it</source>
        <translation>（%1 %2）；导入会拒绝它</translation>
    </message>
    <message>
        <source>%1: %2 rows would not import; nothing written (--strict)</source>
        <translation>%1：有 %2 行无法导入；没有写入（--strict）</translation>
    </message>
    <message>
        <source>cannot write to standard output</source>
        <translation>无法写入标准输出</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>%1: wrote %2 %3</source>
        <translation>%1：写入了 %2 %3</translation>
    </message>
    <message>
        <source>%1: %2 rows will not import as they are</source>
        <translation>%1：有 %2 行按原样无法导入</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot read the trail: %1</source>
        <translation>nelvo-admin：无法读取操作记录：%1</translation>
    </message>
    <message>
        <source>#%1 %2 operator %3 (%4 row(s))</source>
        <translation>#%1 %2 操作员 %3（%4 行）</translation>
    </message>
    <message>
        <source>dry run, nothing changed</source>
        <translation>试运行，没有修改</translation>
    </message>
    <message>
        <source>nothing added</source>
        <translation>没有增加任何行</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1: wrong header; %2</source>
        <translation>%1：标题行不对；%2</translation>
    </message>
    <message>
        <source>cannot lock the database for the import, nothing added: %1</source>
        <translation>无法为导入锁定数据库，没有增加任何行：%1</translation>
    </message>
    <message>
        <source>%1: checked %2 rows (%3% of the file)</source>
        <translation>%1：已检查 %2 行（文件的 %3%）</translation>
    </message>
    <message>
        <source>%1: the file reads as GB18030 text; try --encoding gb18030</source>
        <translation>%1：这个文件像是 GB18030 文本；请试试 --encoding gb18030</translation>
    </message>
    <message>
        <source>%1: %2 bad of %3 rows; %4</source>
        <translation>%1：%3 行中有 %2 行错误；%4</translation>
    </message>
    <message>
        <source>%1: %2 rows valid, would add %2 %3 to %4; dry run, nothing changed</source>
        <translation>%1：%2 行有效，将向 %4 增加 %2 %3；试运行，没有修改</translation>
    </message>
    <message>
        <source>%1: the server refused the rows, nothing added: %2</source>
        <translation>%1：数据服务器拒绝了这些行，没有增加任何行：%2</translation>
    </message>
    <message>
        <source>%1: added %2 %3 to %4</source>
        <translation>%1：向 %4 增加了 %2 %3</translation>
    </message>
    <message>
        <source>expected &quot;%1&quot;, found %2</source>
        <translation>应为“%1”，实际为 %2</translation>
    </message>
    <message>
        <source>empty file, expected &quot;%1&quot;</source>
        <translation>文件为空，应为“%1”</translation>
    </message>
    <message>
        <source>%1 fields, expected %2 (%3)</source>
        <translation>有 %1 个字段，应为 %2 个（%3）</translation>
    </message>
    <message>
        <source>not valid %1 text</source>
        <translation>不是有效的 %1 文本</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot look for orphan mappings: %1</source>
        <translation>nelvo-admin：无法查找孤立的对照：%1</translation>
    </message>
    <message>
        <source>orphan mapping %1 (kind/area/storage area): its area or storage area does not exist; kept, but no new row may do so</source>
        <translation>孤立的对照 %1（类型/区域/存储区域）：它的区域或存储区域不存在；已保留，但新的行不能这样</translation>
    </message>
    <message>
        <source>%1: schema version %2 ready%3, %4 orphan mapping(s)</source>
        <translation>%1：结构版本 %2 已就绪%3，孤立的对照 %4 条</translation>
    </message>
    <message>
        <source>, clerk role %1</source>
        <translation>，职员角色 %1</translation>
    </message>
    <message>
        <source>column </source>
        <translation>列 </translation>
    </message>
    <message>
        <source>%1: %2 more bad rows not shown</source>
        <translation>%1：另有 %2 行错误没有显示</translation>
    </message>
    <message>
        <source>no area %1 in the database</source>
        <translation>数据库中没有区域 %1</translation>
    </message>
    <message>
        <source>area %1 is a %2 area, not %3</source>
        <translation>区域 %1 的类型是 %2，不是 %3</translation>
    </message>
    <message>
        <source>no storage area %1 in the database</source>
        <translation>数据库中没有存储区域 %1</translation>
    </message>
    <message>
        <source>storage area %1 is already mapped in %2 to area %3 on line %4</source>
        <translation>存储区域 %1 已在第 %4 行对照到 %2 的区域 %3</translation>
    </message>
    <message>
        <source>storage area %1 is already mapped in %2 to area %3</source>
        <translation>存储区域 %1 已对照到 %2 的区域 %3</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot restore batch %1: %2</source>
        <translation>nelvo-admin：无法恢复批次 %1：%2</translation>
    </message>
    <message>
        <source>changed since: %1</source>
        <translation>此后已有改动：%1</translation>
    </message>
    <message>
        <source>restoring batch %1 would do:</source>
        <translation>恢复批次 %1 将会：</translation>
    </message>
    <message>
        <source>restore of batch %1 refused: %2 row(s) changed since; nothing changed (--force puts them back anyway)</source>
        <translation>拒绝恢复批次 %1：有 %2 行此后已有改动；没有修改（--force 仍会恢复它们）</translation>
    </message>
    <message>
        <source>dry run: nothing changed</source>
        <translation>试运行：没有修改</translation>
    </message>
    <message>
        <source>%1: restored batch %2 (%3 row(s)), recorded as batch %4</source>
        <translation>%1：已恢复批次 %2（%3 行），记录为批次 %4</translation>
    </message>
    <message>
        <source>…&quot; (%1 characters)</source>
        <translation>…&quot;（共 %1 个字符）</translation>
    </message>
    <message>
        <source>control character %1 at position %2</source>
        <translation>第 %2 个字符是控制字符 %1</translation>
    </message>
    <message>
        <source>%1 characters, at most %2 fit</source>
        <translation>有 %1 个字符，最多只能 %2 个</translation>
    </message>
    <message>
        <source>empty code</source>
        <translation>编码为空</translation>
    </message>
    <message>
        <source>code %1 contains a blank</source>
        <translation>编码 %1 含有空格</translation>
    </message>
    <message>
        <source>code %1 contains the invisible character %2 at position %3</source>
        <translation>编码 %1 的第 %3 个字符是不可见字符 %2</translation>
    </message>
    <message>
        <source>empty name</source>
        <translation>名称为空</translation>
    </message>
    <message>
        <source>kind %1 is none of %2</source>
        <translation>类型 %1 不是 %2 之一</translation>
    </message>
    <message>
        <source>unknown server error</source>
        <translation>未知的数据服务器错误</translation>
    </message>
    <message>
        <source>storage area %1 is already on line %2</source>
        <translation>存储区域 %1 已在第 %2 行</translation>
    </message>
    <message>
        <source>storage area %1 exists already</source>
        <translation>存储区域 %1 已经存在</translation>
    </message>
    <message>
        <source>nelvo-admin: %1</source>
        <translation>nelvo-admin：%1</translation>
    </message>
    <message>
        <source>%1 needs %2 values</source>
        <translation>%1 需要 %2 个值</translation>
    </message>
    <message>
        <source>unknown table %1 (areas, storage-areas, mappings, employees)</source>
        <translation>未知的表 %1（可用 areas、storage-areas、mappings、employees）</translation>
    </message>
    <message>
        <source>--end needs a process id that sessions shows, not %1</source>
        <translation>--end 需要 sessions 显示的进程号，而不是 %1</translation>
    </message>
    <message>
        <source>%1 takes one file</source>
        <translation>%1 需要一个文件</translation>
    </message>
    <message>
        <source>%1 takes &quot;add CODE NAME&quot; or &quot;list&quot;</source>
        <translation>%1 需要“add 编码 名称”或“list”</translation>
    </message>
    <message>
        <source>%1 takes &quot;add LOGIN EMPLOYEE&quot;, &quot;list&quot; or &quot;remove LOGIN&quot;</source>
        <translation>%1 需要“add 登录 职员”、“list”或“remove 登录”</translation>
    </message>
    <message>
        <source>usage: nelvo-admin [--database PATH|postgresql://...] &lt;command&gt; [options]
commands (options may stand before or after the command):
  export areas|storage-areas|mappings|employees FILE|- [--kind PICK|PUT|MPICK]
         [--encoding gb18030] [--strict]
  import areas|storage-areas|mappings|employees FILE --operator CODE [--encoding gb18030]
  import areas|storage-areas|mappings|employees FILE --dry-run [--encoding gb18030]
  audit [--since YYYY-MM-DD] [--operator CODE] [--login LOGIN]
  carry-forward --operator CODE [--force]
  init [--clerk-role NAME] [--adopt-clerk-role] [--owner ROLE] [--employee CODE NAME]
  employees add CODE NAME [--operator CODE]
  employees list
  backup FILE
  check
  history [--since YYYY-MM-DD] [--until YYYY-MM-DD] [--operator CODE] [--area CODE]
          [--storage-area CODE] [--limit N] [--login LOGIN]
  login add LOGIN EMPLOYEE | login list | login remove LOGIN
  restore BATCH_ID --operator CODE [--force]
  restore BATCH_ID --dry-run
  sessions [--end PID]
  --version
--operator names the employee who makes a change (for audit and history: whose
changes to show); the first employee of a database is added without one
without --database: the database nelvo-shell last connected to, else its demo file
exit status: 0 success, 1 bad rows or refusal, 2 usage or connection error</source>
        <translation>用法：nelvo-admin [--database 路径|postgresql://...] &lt;命令&gt; [选项]
命令（选项可以写在命令之前或之后）：
  export areas|storage-areas|mappings|employees 文件|- [--kind PICK|PUT|MPICK]
         [--encoding gb18030] [--strict]
  import areas|storage-areas|mappings|employees 文件 --operator 编码 [--encoding gb18030]
  import areas|storage-areas|mappings|employees 文件 --dry-run [--encoding gb18030]
  audit [--since YYYY-MM-DD] [--operator 编码] [--login 登录]
  carry-forward --operator 编码 [--force]
  init [--clerk-role 名称] [--adopt-clerk-role] [--owner 角色] [--employee 编码 名称]
  employees add 编码 名称 [--operator 编码]
  employees list
  backup 文件
  check
  history [--since YYYY-MM-DD] [--until YYYY-MM-DD] [--operator 编码] [--area 编码]
          [--storage-area 编码] [--limit 数量] [--login 登录]
  login add 登录 职员 | login list | login remove 登录
  restore 批次号 --operator 编码 [--force]
  restore 批次号 --dry-run
  sessions [--end 进程号]
  --version
--operator 指定做出修改的职员（对 audit 和 history：显示谁的修改）；
数据库的第一个职员可以不指定它而增加
不给 --database 时：nelvo-shell 上次连接的数据库，否则是它的演示数据文件
退出状态：0 成功，1 有错误的行或被拒绝，2 用法错误或连接错误</translation>
    </message>
    <message>
        <source>employees</source>
        <translation>个职员</translation>
    </message>
    <message>
        <source>employee</source>
        <translation>个职员</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot initialise %1: %2</source>
        <translation>nelvo-admin：无法初始化 %1：%2</translation>
    </message>
    <message>
        <source>nelvo-admin: database %1%2</source>
        <translation>nelvo-admin：数据库 %1%2</translation>
    </message>
    <message>
        <source> (nelvo-shell&apos;s)</source>
        <translation>（nelvo-shell 的）</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot read %1: %2</source>
        <translation>nelvo-admin：无法读取 %1：%2</translation>
    </message>
    <message>
        <source>#%1 %2 operator %3 login %4</source>
        <translation>#%1 %2 操作员 %3 登录 %4</translation>
    </message>
    <message>
        <source>the copy does not pass its check: %1</source>
        <translation>副本没有通过检查：%1</translation>
    </message>
    <message>
        <source>nelvo-admin: backup copies embedded (SQLite) databases; back up a PostgreSQL database with pg_dump (one database) or pg_basebackup (the whole server), not by copying files</source>
        <translation>nelvo-admin：backup 只复制嵌入式（SQLite）数据库；PostgreSQL 数据库请用 pg_dump（单个数据库）或 pg_basebackup（整个服务器）备份，不要复制文件</translation>
    </message>
    <message>
        <source>nelvo-admin: %1 is the database itself (or one of its files); nothing written</source>
        <translation>nelvo-admin：%1 就是数据库本身（或它的文件之一）；没有写入</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot write the backup %1: %2</source>
        <translation>nelvo-admin：无法写入备份 %1：%2</translation>
    </message>
    <message>
        <source>cannot replace the file</source>
        <translation>无法替换文件</translation>
    </message>
    <message>
        <source>%1: backed up to %2</source>
        <translation>%1：已备份到 %2</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot read the schema version: %1</source>
        <translation>nelvo-admin：无法读取结构版本：%1</translation>
    </message>
    <message>
        <source>schema version %1, this program needs %2 (run nelvo-admin init)</source>
        <translation>结构版本为 %1，本程序需要 %2（请运行 nelvo-admin init）</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>orphan mapping %1 (kind/area/storage area)</source>
        <translation>孤立的对照 %1（类型/区域/存储区域）</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot check %1: %2</source>
        <translation>nelvo-admin：无法检查 %1：%2</translation>
    </message>
    <message>
        <source>integrity: %1</source>
        <translation>完整性：%1</translation>
    </message>
    <message>
        <source>foreign key: %1</source>
        <translation>外键：%1</translation>
    </message>
    <message>
        <source>%1: %2 problem(s) found</source>
        <translation>%1：发现 %2 个问题</translation>
    </message>
    <message>
        <source>%1: schema version %2, no problem found</source>
        <translation>%1：结构版本 %2，没有发现问题</translation>
    </message>
    <message>
        <source>employee %1 is already on line %2</source>
        <translation>职员 %1 已在第 %2 行</translation>
    </message>
    <message>
        <source>employee %1 exists already</source>
        <translation>职员 %1 已经存在</translation>
    </message>
    <message>
        <source>%1: %2 employee(s)</source>
        <translation>%1：%2 个职员</translation>
    </message>
    <message>
        <source>nelvo-admin: employee: column %1: %2</source>
        <translation>nelvo-admin：职员：列 %1：%2</translation>
    </message>
    <message>
        <source>nelvo-admin: employee %1 exists already in %2; nothing added</source>
        <translation>nelvo-admin：职员 %1 已在 %2 中；没有增加</translation>
    </message>
    <message>
        <source>nelvo-admin: adding an employee changes data: give --operator CODE, the employee who adds (only the first employee of a database is added without one)</source>
        <translation>nelvo-admin：增加职员会修改数据：请用 --operator 编码 指定做出增加的职员（只有数据库的第一个职员可以不指定而增加）</translation>
    </message>
    <message>
        <source>nelvo-admin: the server refused employee %1, nothing added: %2</source>
        <translation>nelvo-admin：数据服务器拒绝了职员 %1，没有增加：%2</translation>
    </message>
    <message>
        <source>%1: added employee %2 %3</source>
        <translation>%1：增加了职员 %2 %3</translation>
    </message>
    <message>
        <source>#%1 %2 operator %3 login %4 (%5 row(s))</source>
        <translation>#%1 %2 操作员 %3 登录 %4（%5 行）</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot read the rights of the login on %1: %2</source>
        <translation>nelvo-admin：无法读取登录在 %1 上的权限：%2</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot initialise %1: the clerk role %2 does not exist and the login %3 may not create roles; nothing changed.
Either give the login that right (as a superuser: alter role %3 createrole;) or have a superuser create the role first (create role %2 nologin;), then run init again.</source>
        <translation>nelvo-admin：无法初始化 %1：职员角色 %2 不存在，而登录 %3 不能建立角色；没有修改。
请给这个登录建立角色的权限（由超级用户执行：alter role %3 createrole;），或由超级用户先建立这个角色（create role %2 nologin;），然后再运行 init。</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot read the logins: %1</source>
        <translation>nelvo-admin：无法读取登录：%1</translation>
    </message>
    <message>
        <source>nelvo-admin: the server has no login %1</source>
        <translation>nelvo-admin：数据库服务器上没有登录 %1</translation>
    </message>
    <message>
        <source>nelvo-admin: %1 is no employee of %2 (tbZyda)</source>
        <translation>nelvo-admin：%1 不是 %2 的职员（tbZyda）</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot pair %1: %2</source>
        <translation>nelvo-admin：无法对应 %1：%2</translation>
    </message>
    <message>
        <source>%1: login %2 is employee %3</source>
        <translation>%1：登录 %2 对应职员 %3</translation>
    </message>
    <message>
        <source>nelvo-admin: login %1 is paired with no employee</source>
        <translation>nelvo-admin：登录 %1 没有对应任何职员</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot remove %1: %2</source>
        <translation>nelvo-admin：无法删除 %1：%2</translation>
    </message>
    <message>
        <source>%1: login %2 removed; it can no longer change data</source>
        <translation>%1：已删除登录 %2；它不能再修改数据</translation>
    </message>
    <message>
        <source>nelvo-admin: login pairs the logins of a PostgreSQL server with employees; a SQLite database has no logins (its operator is the one each program is given)</source>
        <translation>nelvo-admin：login 把 PostgreSQL 服务器的登录对应到职员；SQLite 数据库没有登录（它的操作员就是给各个程序指定的操作员）</translation>
    </message>
    <message>
        <source>%1 more changed rows not shown</source>
        <translation>另有 %1 行改动没有显示</translation>
    </message>
    <message>
        <source>code %1 contains the lower-case letter %2 at position %3</source>
        <translation>编码 %1 的第 %3 个字符是小写字母 %2</translation>
    </message>
    <message>
        <source>code %1 contains the full-width character %2 at position %3</source>
        <translation>编码 %1 的第 %3 个字符是全角字符 %2</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot end session %1: %2</source>
        <translation>nelvo-admin：无法结束会话 %1：%2</translation>
    </message>
    <message>
        <source>%1: ended session %2; its open transaction was undone</source>
        <translation>%1：已结束会话 %2；它未提交的事务已撤销</translation>
    </message>
    <message>
        <source>nelvo-admin: cannot list the sessions: %1</source>
        <translation>nelvo-admin：无法列出会话：%1</translation>
    </message>
    <message>
        <source>PID</source>
        <translation>进程号</translation>
    </message>
    <message>
        <source>LOGIN</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>STATE</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>TRANSACTION_AGE</source>
        <translation>事务时长</translation>
    </message>
    <message>
        <source>APPLICATION</source>
        <translation>程序</translation>
    </message>
    <message>
        <source> (this session)</source>
        <translation>（本会话）</translation>
    </message>
    <message>
        <source>storage areas have no kind</source>
        <translation>存储区域没有类型</translation>
    </message>
    <message>
        <source>employees have no kind</source>
        <translation>职员没有类型</translation>
    </message>
    <message>
        <source>nelvo-admin: %1: %2</source>
        <translation>nelvo-admin：%1：%2</translation>
    </message>
</context>
</TS>
