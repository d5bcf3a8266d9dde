<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ServerText</name>
    <message>
        <source>与数据库服务器的连接已断开，下一次操作将重新连接数据库</source>
        <translation>the connection to the database server was lost; the next action connects again</translation>
    </message>
    <message>
        <source>拣货区域(PICK)</source>
        <translation>pick area (PICK)</translation>
    </message>
    <message>
        <source>上架补货区域(PUT)</source>
        <translation>put-away and replenishment area (PUT)</translation>
    </message>
    <message>
        <source>拣货管理区域(MPICK)</source>
        <translation>pick-management area (MPICK)</translation>
    </message>
    <message>
        <source>区域 %1 已不存在，请重新打开本窗口</source>
        <translation>area %1 no longer exists; open the window again</translation>
    </message>
    <message>
        <source>区域 %1 存储的类型 %2 与所在分支 %3 的类型不同，不能对照到这里</source>
        <translation>area %1 is stored with kind %2, which differs from the kind of its branch %3, so it cannot be mapped there</translation>
    </message>
    <message>
        <source>存储区域 %1 已对照到 %2 %3</source>
        <translation>storage area %1 is already mapped to %2 %3</translation>
    </message>
    <message>
        <source>区域编码 %1 已经存在</source>
        <translation>area code %1 exists already</translation>
    </message>
    <message>
        <source>…（共 %1 个字符）</source>
        <translation>… (%1 characters in all)</translation>
    </message>
    <message>
        <source>无法写入 SQL 跟踪文件 %1</source>
        <translation>cannot write the SQL trace file %1</translation>
    </message>
    <message>
        <source>数据库的结构版本 %1 比本程序（%2）新，请使用新版本的程序</source>
        <translation>the database schema version %1 is newer than this program (%2); use a newer version of the program</translation>
    </message>
    <message>
        <source>当前登录没有结转会计期间的权限，请由管理员结转</source>
        <translation>this login may not carry the accounting period forward; ask the administrator to do it</translation>
    </message>
    <message>
        <source>查询文本中含有空字符（NUL）</source>
        <translation>the query text contains a NUL character</translation>
    </message>
    <message>
        <source>批处理文本中含有空字符（NUL）</source>
        <translation>the batch text contains a NUL character</translation>
    </message>
    <message>
        <source>没有设置当前会计期间</source>
        <translation>no open accounting period is set</translation>
    </message>
    <message>
        <source>不支持的职员查询方式 %1</source>
        <translation>unsupported kind of employee lookup %1</translation>
    </message>
    <message>
        <source>数据库中没有操作记录（缺少表 tbAudit）</source>
        <translation>the database has no trail (table tbAudit is missing)</translation>
    </message>
    <message>
        <source>这个数据库还没有逐行的操作记录，请由管理员运行 nelvo-admin init</source>
        <translation>this database has no row-by-row trail yet; ask the administrator to run nelvo-admin init</translation>
    </message>
    <message>
        <source>操作记录中没有批次 %1</source>
        <translation>the trail has no batch %1</translation>
    </message>
    <message>
        <source>批次 %1 没有逐行的记录，无法恢复</source>
        <translation>batch %1 has no row-by-row record and cannot be restored</translation>
    </message>
    <message>
        <source>批次 %1 中有不认识的表 %2</source>
        <translation>batch %1 holds an unknown table %2</translation>
    </message>
    <message>
        <source>%1：此后已被删除</source>
        <translation>%1: deleted since</translation>
    </message>
    <message>
        <source>%1：此后已改为 %2</source>
        <translation>%1: changed since to %2</translation>
    </message>
    <message>
        <source>%1：此后已有同键的行 %2</source>
        <translation>%1: a row with the same key was added since: %2</translation>
    </message>
    <message>
        <source>无法连接数据库服务器：%1</source>
        <translation>cannot connect to the database server: %1</translation>
    </message>
    <message>
        <source>数据库没有给出原因的错误</source>
        <translation>the database reported an error without a reason</translation>
    </message>
    <message>
        <source>位置：第 %1 个字符</source>
        <translation>at character %1</translation>
    </message>
    <message>
        <source>查询语句为空</source>
        <translation>the query is empty</translation>
    </message>
    <message>
        <source>批处理中不能包含事务控制语句</source>
        <translation>a batch may not contain transaction control statements</translation>
    </message>
    <message>
        <source>缺少数据库结构脚本 %1</source>
        <translation>the schema script %1 is missing</translation>
    </message>
    <message>
        <source>无法打开数据库文件 %1：%2</source>
        <translation>cannot open the database file %1: %2</translation>
    </message>
    <message>
        <source>没有权限修改表 %1</source>
        <translation>no right to change table %1</translation>
    </message>
    <message>
        <source>没有权限执行 PRAGMA %1</source>
        <translation>no right to run PRAGMA %1</translation>
    </message>
    <message>
        <source>没有权限附加或分离数据库</source>
        <translation>no right to attach or detach a database</translation>
    </message>
    <message>
        <source>没有权限更改数据库结构</source>
        <translation>no right to change the database schema</translation>
    </message>
    <message>
        <source>与数据库服务器的连接已断开（在提交时）：此批可能已经保存，也可能没有保存，请重新打开本窗口核对；下一次操作将重新连接数据库</source>
        <translation>the connection to the database server was lost while committing: this batch may or may not have been saved; open the window again to check; the next action connects again</translation>
    </message>
    <message>
        <source>区域类型必须是 PICK、PUT 或 MPICK</source>
        <translation>the area kind must be PICK, PUT or MPICK</translation>
    </message>
    <message>
        <source>区域名称不能为空</source>
        <translation>the area name may not be empty</translation>
    </message>
    <message>
        <source>存储区域名称不能为空</source>
        <translation>the storage area name may not be empty</translation>
    </message>
    <message>
        <source>只有 PostgreSQL 数据库有会话可以查看或结束</source>
        <translation>only a PostgreSQL database has sessions to show or end</translation>
    </message>
    <message>
        <source>这个数据库上没有进程 %1 的其他会话</source>
        <translation>this database has no other session of process %1</translation>
    </message>
    <message>
        <source>进程 %1 的会话没有结束</source>
        <translation>the session of process %1 did not end</translation>
    </message>
    <message>
        <source>数据库尚未初始化，请由管理员运行 nelvo-admin init</source>
        <translation>the database is not initialised yet; ask the administrator to run nelvo-admin init</translation>
    </message>
    <message>
        <source>无法建立数据表：</source>
        <translation>cannot create the tables: </translation>
    </message>
    <message>
        <source>当前登录没有查看操作历史的权限，请由管理员用 nelvo-admin history 查看</source>
        <translation>this login may not read the history; ask the administrator to look with nelvo-admin history</translation>
    </message>
    <message>
        <source>…（批处理文本共 %1 个字符，这里只有前 %2 个）</source>
        <translation>… (the batch text has %1 characters; only the first %2 are here)</translation>
    </message>
    <message>
        <source>…（批处理文本共 %1 个字符，这里只有前 %2 个；全文的 SHA-256：%3）</source>
        <translation>… (the batch text has %1 characters; only the first %2 are here; SHA-256 of the whole text: %3)</translation>
    </message>
    <message>
        <source>带参数的查询只能有一条语句</source>
        <translation>a query with parameters may hold only one statement</translation>
    </message>
    <message>
        <source>查询中不能包含事务控制语句</source>
        <translation>a query may not contain transaction control statements</translation>
    </message>
    <message>
        <source>登录 %1，进程 %2（%3）</source>
        <translation>login %1, process %2 (%3)</translation>
    </message>
    <message>
        <source>登录 %1，进程 %2，事务开始于 %4（%3）</source>
        <translation>login %1, process %2, transaction started at %4 (%3)</translation>
    </message>
    <message>
        <source>等待其他会话释放锁超时，操作未完成。占用数据的会话：%1。请稍后再试，或请管理员用 nelvo-admin sessions 查看</source>
        <translation>waiting for another session to release a lock timed out; the action was not done. Sessions holding the data: %1. Try again later, or ask the administrator to look with nelvo-admin sessions</translation>
    </message>
    <message>
        <source>等待其他会话释放锁超时，操作未完成，请稍后再试</source>
        <translation>waiting for another session to release a lock timed out; the action was not done; try again later</translation>
    </message>
    <message>
        <source>没有可用的模式：search_path 中的模式都不存在</source>
        <translation>no schema to use: none of the schemas in search_path exists</translation>
    </message>
    <message>
        <source>角色名 %1 不可用：只能由小写字母、数字和下划线组成</source>
        <translation>the role name %1 cannot be used: only lower-case letters, digits and underscores are allowed</translation>
    </message>
    <message>
        <source>无法建立文件夹 %1：%2</source>
        <translation>cannot create the folder %1: %2</translation>
    </message>
    <message>
        <source>查询运行超过 %1 秒，已被中止，请缩小查询的范围</source>
        <translation>the query ran longer than %1 seconds and was stopped; narrow the query</translation>
    </message>
    <message>
        <source>批处理运行超过 %1 秒，已被中止</source>
        <translation>the batch ran longer than %1 seconds and was stopped</translation>
    </message>
    <message>
        <source>无法建立操作记录</source>
        <translation>cannot create the trail</translation>
    </message>
    <message>
        <source>查询中不能使用函数 %1</source>
        <translation>a query may not use the function %1</translation>
    </message>
    <message>
        <source>查询只能读取数据，不能修改</source>
        <translation>a query may only read data, not change it</translation>
    </message>
    <message>
        <source>区域编码不能为空，不能包含空格、控制字符、不可见字符、小写字母或全角字符</source>
        <translation>the area code may not be empty nor contain blanks, control characters, invisible characters, lower-case letters or full-width characters</translation>
    </message>
    <message>
        <source>存储区域编码不能为空，不能包含空格、控制字符、不可见字符、小写字母或全角字符</source>
        <translation>the storage area code may not be empty nor contain blanks, control characters, invisible characters, lower-case letters or full-width characters</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
</TS>
