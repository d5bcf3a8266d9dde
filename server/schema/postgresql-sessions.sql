-- Who keeps the others waiting. :clerk stands for the clerk role's quoted name,
-- :idle_timeout for how long a session may sit in an open transaction.

-- The sessions on this database, other than the caller's, that hold a lock on a table of
-- this schema stronger than a reader's: whoever a statement that waited too long waited for.
-- It runs as its owner, who may see when the others' transactions began.
do $do$
begin
    execute format($function$
create or replace function nelvo_lock_holders()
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
$body$ $function$, current_schema());
end
$do$;
revoke all on function nelvo_lock_holders() from public;
grant execute on function nelvo_lock_holders() to :clerk;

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
