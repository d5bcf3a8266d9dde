-- Who keeps the others waiting. :schema stands for the schema's quoted name, :clerk and
-- :owner for the roles' quoted names, :idle_timeout for how long a session may sit in an
-- open transaction. Runs after the trail script, with pg_catalog alone on the search path.

-- The sessions on this database, other than the caller's, that hold a lock on a table of
-- this schema stronger than a reader's: whoever a statement that waited too long waited for.
-- It runs as its owner, who may see when the others' transactions began.
do $do$
begin
    execute format($function$
create or replace function %I.nelvo_lock_holders()
returns table (login text, pid integer, application text, since timestamptz)
language sql stable security definer set search_path = pg_catalog, pg_temp as $body$
    select distinct a.usename::text, a.pid, a.application_name, a.xact_start
    from pg_catalog.pg_locks l
    join pg_catalog.pg_class c on c.oid = l.relation
    join pg_catalog.pg_stat_activity a on a.pid = l.pid
    where l.granted and l.locktype = 'relation' and l.mode <> 'AccessShareLock'
      and c.relnamespace = %L::pg_catalog.regnamespace
      and a.datname = pg_catalog.current_database()
      and a.pid <> pg_catalog.pg_backend_pid()
    order by a.xact_start, a.pid
$body$ $function$, :schema_literal, :schema_literal);
end
$do$;
alter function :schema.nelvo_lock_holders() owner to :owner;
revoke all on function :schema.nelvo_lock_holders() from public;
grant execute on function :schema.nelvo_lock_holders() to :clerk;
-- The owner sees when the others' transactions began only with the right to read every
-- session's statistics; a superuser's init gives it, otherwise "since" stays unknown.
do $$
begin
    if (select rolsuper from pg_catalog.pg_roles where rolname = current_user) then
        execute pg_catalog.format('grant pg_read_all_stats to %I', :owner_literal);
    end if;
end
$$;

-- A session left inside an open transaction (a clerk's own client, a broken program) is
-- ended by the server after a while, so that its locks go. Only the database's owner may
-- set its defaults.
do $$
begin
    if pg_catalog.pg_has_role(current_user, (select datdba from pg_catalog.pg_database
                                             where datname = pg_catalog.current_database()),
                              'MEMBER') then
        execute format('alter database %I set idle_in_transaction_session_timeout = %L',
                       pg_catalog.current_database(), :idle_timeout);
    end if;
end
$$;
