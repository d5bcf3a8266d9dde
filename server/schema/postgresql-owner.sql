-- Runs first. The owner of the schema's objects (:owner, :owner_literal as a text) is never
-- a superuser: the trail's functions run with its rights. :make_owner is true when init
-- makes that role (a superuser's init on a database a superuser owns). Nobody but the owner
-- may create objects in the schema: a function made there could stand in for one the
-- owner's own statements call.
-- One init at a time on the server: they change shared rows (roles, the database's rights),
-- which two transactions may not update at once ("tuple concurrently updated"). Another
-- init is waited for longer than a clerk's action waits.
select pg_catalog.set_config('lock_timeout', '2min', true);
select pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('nelvo-admin init'));
do $$
begin
    if :make_owner and not exists (select from pg_catalog.pg_roles
                                   where rolname = :owner_literal) then
        create role :owner nologin;
    end if;
exception
    when duplicate_object or unique_violation then
        null; -- made at the same moment by an init on another schema of the database
end
$$;
do $$
declare
    creators text;
begin
    if not exists (select from pg_catalog.pg_roles where rolname = :owner_literal) then
        raise exception '角色 % 不存在', :owner_literal;
    end if;
    if (select rolsuper from pg_catalog.pg_roles where rolname = :owner_literal) then
        raise exception '数据表的所有者 % 是超级用户：请用 nelvo-admin init --owner 指定一个非超级用户的角色',
            :owner_literal;
    end if;
    execute pg_catalog.format('revoke create on schema %I from public',
                              :schema_literal);
    execute pg_catalog.format('grant usage on schema %I to %I',
                              :schema_literal, :owner_literal);
    -- Whoever may create here besides the owner and superusers; the database's owner role
    -- counts only when the database's owner is neither of them.
    select pg_catalog.string_agg(r.rolname, ', ' order by r.rolname) into creators
    from pg_catalog.pg_roles r
    where pg_catalog.has_schema_privilege(r.oid, :schema_literal, 'CREATE')
      and not r.rolsuper
      and not pg_catalog.pg_has_role(r.oid, :owner_literal, 'MEMBER')
      and not (r.rolname = 'pg_database_owner' and exists (
          select from pg_catalog.pg_database d join pg_catalog.pg_roles o on o.oid = d.datdba
          where d.datname = pg_catalog.current_database()
            and (o.rolsuper or pg_catalog.pg_has_role(o.oid, :owner_literal, 'MEMBER'))));
    if creators is not null then
        raise exception '除所有者 % 以外，角色 % 也能在模式 % 中建立对象：请先收回它们的 CREATE 权限',
            :owner_literal, creators, :schema_literal;
    end if;
end
$$;
