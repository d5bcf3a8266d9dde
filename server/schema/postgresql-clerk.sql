-- The clerk role: a group without login whose members are the clerks' own login roles. It
-- may read what the area window reads and change areas and mappings, nothing else. :clerk
-- stands for the role's quoted name, :clerk_literal for it as a text. A role that already
-- has rights in another database of the server is taken only when :adopt_clerk is true:
-- otherwise that database's clerks would get rights here.
do $$
begin
    if exists (select from pg_catalog.pg_roles where rolname = :clerk_literal) then
        if not :adopt_clerk and exists (
            select from pg_catalog.pg_shdepend s
            where s.refobjid = (select oid from pg_catalog.pg_roles
                                where rolname = :clerk_literal)
              and s.refclassid = 'pg_catalog.pg_authid'::pg_catalog.regclass
              and (s.dbid not in (0, (select oid from pg_catalog.pg_database
                                      where datname = pg_catalog.current_database()))
                   or (s.dbid = 0 and s.classid = 'pg_catalog.pg_database'::pg_catalog.regclass
                       and s.objid <> (select oid from pg_catalog.pg_database
                                       where datname = pg_catalog.current_database())))) then
            raise exception '职员角色 % 在本服务器的其他数据库中已有权限：要让它也用于这个数据库，请加 --adopt-clerk-role；否则用 --clerk-role 换一个名字',
                :clerk_literal;
        end if;
        if (select rolsuper from pg_catalog.pg_roles where rolname = :clerk_literal) then
            raise exception '职员角色 % 是超级用户，不能用作职员角色', :clerk_literal;
        end if;
    else
        create role :clerk nologin;
    end if;
exception
    when duplicate_object or unique_violation then
        null; -- made at the same moment by an init on another schema of the database
end
$$;
do $$
begin
    execute pg_catalog.format('grant usage on schema %I to %I', :schema_literal,
                              :clerk_literal);
    -- Only the clerks (and the owner, who runs init and nelvo-admin) connect to the database;
    -- an owner grants CONNECT to any other role that needs it.
    execute pg_catalog.format('revoke connect on database %I from public',
                              pg_catalog.current_database());
    execute pg_catalog.format('grant connect on database %I to %I, %I',
                              pg_catalog.current_database(), :clerk_literal, :owner_literal);
    if exists (select from pg_catalog.pg_database d, pg_catalog.aclexplode(d.datacl) a
               where d.datname = pg_catalog.current_database() and a.grantee = 0
                 and a.privilege_type = 'CONNECT') then
        raise exception '无法收回所有人连接数据库 % 的权限：请由数据库的所有者或超级用户运行 nelvo-admin init',
            pg_catalog.current_database();
    end if;
end
$$;
grant select on :schema.tbQyda, :schema.tbCCQyda, :schema.tbqydz, :schema.tbXtcs,
    :schema.tbKjqj, :schema.tbZyda, :schema.tbSchema, :schema.tbLoginEmployee to :clerk;
grant insert, update, delete on :schema.tbQyda, :schema.tbqydz to :clerk;
grant execute on function :schema.nelvo_batch_text(text) to :clerk;

-- Everything the schema holds belongs to the owner, whoever ran init.
alter table :schema.tbQyda owner to :owner;
alter table :schema.tbCCQyda owner to :owner;
alter table :schema.tbqydz owner to :owner;
alter table :schema.tbXtcs owner to :owner;
alter table :schema.tbZyda owner to :owner;
alter table :schema.tbKjqj owner to :owner;
alter table :schema.tbAudit owner to :owner;
alter table :schema.tbAuditRow owner to :owner;
alter table :schema.tbSchema owner to :owner;
alter table :schema.tbLoginEmployee owner to :owner;
alter function :schema.nelvo_trail_batch() owner to :owner;
alter function :schema.nelvo_batch_text(text) owner to :owner;
alter function :schema.nelvo_trail_statement() owner to :owner;
alter function :schema.nelvo_writes_old_rows() owner to :owner;
alter function :schema.nelvo_is_code(text) owner to :owner;
alter function :schema.nelvo_is_name(text) owner to :owner;
