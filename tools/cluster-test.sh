#!/usr/bin/env bash
# The product on a PostgreSQL service as it is run for many clerks: etcd, two PostgreSQL 15
# nodes under Patroni (streaming replication, synchronous mode) and PgBouncer in front
# (transaction mode), all on loopback ports in a temporary folder, run as an unprivileged
# user (postgres when started as root). Checks, each printed with its table:
#   pooled      load_bench with 200 clerks through the pooler (20 server connections)
#   direct      the same 200 clerks straight to the primary
#   kill        under load, the primary node dies (Patroni and PostgreSQL, SIGKILL)
#   rejoin      the old primary comes back as a standby (pg_rewind), cluster healthy again
#   switchover  under load, a planned patronictl switchover
# Ends with "N passed, N failed"; exit status 0 only when every check held.
# NELVO_BUILD_DIR: the build folder (default build/); NELVO_CLUSTER_PORT_BASE: the first of
# the ports used (default 56000); NELVO_CLUSTER_SECONDS: seconds of each pooler run (default
# 20); NELVO_CLUSTER_FAILOVER_SECONDS: of each failover run (default 30, the event at 5 s).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NELVO_BUILD_DIR:-$root/build}
bench=$build/bin/load_bench
seconds=${NELVO_CLUSTER_SECONDS:-20}
failover_seconds=${NELVO_CLUSTER_FAILOVER_SECONDS:-30}
checks=${NELVO_CLUSTER_CHECKS:-pooled direct kill switchover}
base=${NELVO_CLUSTER_PORT_BASE:-56000}
etcd_port=$((base + 1))
etcd_peer_port=$((base + 2))
pool_port=$((base + 30))
declare -A pg_port=([n1]=$((base + 21)) [n2]=$((base + 22)))
declare -A api_port=([n1]=$((base + 11)) [n2]=$((base + 12)))
pgbin=/usr/lib/postgresql/15/bin

for tool in etcd patroni patronictl pgbouncer; do
  command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh)" >&2; exit 2; }
done
[ -x "$bench" ] || { echo "missing $bench: build the target load_bench first" >&2; exit 2; }

for port in $etcd_port $etcd_peer_port $pool_port "${pg_port[@]}" "${api_port[@]}"; do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "port $port is in use: choose others with NELVO_CLUSTER_PORT_BASE" >&2
    exit 2
  fi
done

dir=$(mktemp -d /tmp/nelvo-cluster.XXXXXX)
chmod 755 "$dir"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres:postgres "$dir"
  as_user=(runuser -u postgres --)
fi
password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
export PGPASSWORD=$password PGCONNECT_TIMEOUT=3

# Each service runs in a session of its own, so that its whole process group can be ended.
started=()
start() { # NAME COMMAND...
  local name=$1
  shift
  setsid "${as_user[@]}" "$@" >"$dir/$name.out" 2>&1 &
  echo $! >"$dir/$name.session"
  started+=("$name")
}
kill_group() { # SIGNAL PID: the process group PID leads
  [ -n "${2:-}" ] && kill "-$1" -- "-$2" 2>/dev/null
}
# The processes whose command line names this run's folder: Patroni, etcd, PgBouncer and the
# postmasters (which Patroni starts in sessions of their own).
own_processes() {
  ps -eo pid=,args= | awk -v folder="$dir/" 'index($0, folder) { print $1 }'
}
stop_everything() {
  # Patroni stops its PostgreSQL on TERM; whatever is left after that is killed.
  for name in "${started[@]}"; do
    kill_group TERM "$(cat "$dir/$name.session")"
  done
  for _ in $(seq 30); do
    [ -z "$(own_processes)" ] && break
    sleep 0.5
  done
  for pid in $(own_processes); do
    kill_group KILL "$(ps -o pgid= -p "$pid" | tr -d ' ')"
    kill -KILL "$pid" 2>/dev/null
  done
  rm -rf "$dir"
}
trap stop_everything EXIT

fill() { # TEMPLATE NODE: the template with this run's values
  sed -e "s|@DIR@|$dir|g" -e "s|@NAME@|$2|g" -e "s|@PASSWORD@|$password|g" \
    -e "s|@ETCD_PORT@|$etcd_port|g" -e "s|@POOL_PORT@|$pool_port|g" \
    -e "s|@PG_PORT@|${pg_port[$2]:-}|g" -e "s|@API_PORT@|${api_port[$2]:-}|g" "$1"
}
patronictl_() { "${as_user[@]}" patronictl -c "$dir/n1.yml" "$@"; }
# The node holding the leader key, by name.
leader() {
  patronictl_ list -f json 2>/dev/null |
    python3 -c 'import json,sys; print(next((m["Member"] for m in json.load(sys.stdin) if m["Role"]=="Leader"), ""))'
}
# Waits until both nodes run, one the leader and the other a synchronous standby streaming.
wait_healthy() { # SECONDS
  local until=$((SECONDS + $1))
  while [ $SECONDS -lt $until ]; do
    patronictl_ list -f json 2>/dev/null | python3 -c '
import json, sys
members = json.load(sys.stdin)
roles = sorted(m["Role"] for m in members if m["State"] in ("running", "streaming"))
sys.exit(0 if roles == ["Leader", "Sync Standby"] else 1)' && return 0
    sleep 1
  done
  return 1
}
uri() { # NODE [DATABASE]
  echo "postgresql://postgres@127.0.0.1:${pg_port[$1]}/${2:-postgres}"
}

echo "cluster folder $dir"
start etcd etcd --name nelvo-etcd --data-dir "$dir/etcd" \
  --listen-client-urls "http://127.0.0.1:$etcd_port" \
  --advertise-client-urls "http://127.0.0.1:$etcd_port" \
  --listen-peer-urls "http://127.0.0.1:$etcd_peer_port" \
  --initial-advertise-peer-urls "http://127.0.0.1:$etcd_peer_port" \
  --initial-cluster "nelvo-etcd=http://127.0.0.1:$etcd_peer_port"
for node in n1 n2; do
  "${as_user[@]}" mkdir -m 700 "$dir/$node"
  fill "$root/tools/cluster/patroni.yml.in" "$node" | "${as_user[@]}" tee "$dir/$node.yml" >/dev/null
  "${as_user[@]}" chmod 600 "$dir/$node.yml"
done
# The second node copies the first once that one has made its database and leads.
start n1 patroni "$dir/n1.yml"
for _ in $(seq 90); do
  [ "$(leader)" = n1 ] && "$pgbin/pg_isready" -q -h 127.0.0.1 -p "${pg_port[n1]}" && break
  sleep 1
done
start n2 patroni "$dir/n2.yml"
if ! wait_healthy 90; then
  echo "the cluster did not become healthy" >&2
  patronictl_ list >&2
  tail -n 30 "$dir"/n1.out "$dir"/n2.out "$dir"/etcd.out >&2
  exit 1
fi
first=$(leader)
# The pooler reads the clerks' password secrets through this function (template1: every
# database made later has it too), as its own login that may do nothing else.
for database in template1 postgres; do
  psql -X -q -v ON_ERROR_STOP=1 "$(uri "$first" "$database")" <<SQL || exit 1
do \$\$ begin
  if not exists (select 1 from pg_roles where rolname = 'nelvo_pooler') then
    create role nelvo_pooler login password '$password';
  end if;
end \$\$;
create or replace function nelvo_pooler_secret(name text, out login text, out secret text)
  language sql security definer set search_path = pg_catalog
  as 'select rolname::text, rolpassword from pg_authid where rolname = name and rolcanlogin';
revoke all on function nelvo_pooler_secret(text) from public;
grant execute on function nelvo_pooler_secret(text) to nelvo_pooler;
SQL
done
fill "$root/tools/cluster/pgbouncer.ini.in" "$first" | "${as_user[@]}" tee "$dir/pgbouncer.ini" >/dev/null
echo "\"nelvo_pooler\" \"$password\"" | "${as_user[@]}" tee "$dir/pgbouncer-users.txt" >/dev/null
"${as_user[@]}" chmod 600 "$dir/pgbouncer.ini" "$dir/pgbouncer-users.txt"
start pgbouncer pgbouncer "$dir/pgbouncer.ini"
for _ in $(seq 50); do
  "$pgbin/pg_isready" -q -h 127.0.0.1 -p "$pool_port" && break
  sleep 0.2
done
"$pgbin/pg_isready" -h 127.0.0.1 -p "$pool_port" || tail -n 20 "$dir/pgbouncer.out" "$dir/pgbouncer.log"

# The events the failover runs call, as the bench's --event command.
cat >"$dir/kill-leader.sh" <<EOF2
#!/usr/bin/env bash
# Kills the leader node as a dying machine would: its Patroni and its PostgreSQL at once.
node=\$1
kill -KILL -- -\$(cat "$dir/\$node.session")
pid=\$(head -n 1 "$dir/\$node/data/postmaster.pid")
kill -KILL -- -\$(ps -o pgid= -p "\$pid" | tr -d ' ')
EOF2
chmod 755 "$dir/kill-leader.sh"

passed=0
failed=0
check() { # NAME STATUS
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "check $1: passed"
  else
    failed=$((failed + 1))
    echo "check $1: FAILED"
  fi
}
run_bench() { # NAME ADMIN-URI BENCH-ARGUMENTS...
  local name=$1 admin=$2
  shift 2
  echo
  echo "== $name"
  NELVO_TEST_PG_URI=$admin QT_QPA_PLATFORM=offscreen "$bench" --backend postgresql \
    --label "$name" "$@"
}

wanted() { [[ " $checks " == *" $1 "* ]]; }
hosts="127.0.0.1:${pg_port[n1]},127.0.0.1:${pg_port[n2]}"
failover_options=(--seconds "$failover_seconds" --postgres-clerks 8 --light-clerks 24
  --clerk-hosts "$hosts" --check-hosts "$hosts" --clerk-options target_session_attrs=read-write
  --event-at 5 --failover)
if wanted pooled; then
  run_bench pooled "$(uri "$first")" --seconds "$seconds" --postgres-clerks 4 \
    --light-clerks 196 --clerk-hosts "127.0.0.1:$pool_port"
  check pooled $?
fi
if wanted direct; then
  run_bench direct "$(uri "$first")" --seconds "$seconds" --postgres-clerks 4 \
    --light-clerks 196 --clerk-hosts "127.0.0.1:${pg_port[$first]}"
  check direct $?
fi

if wanted kill; then
  run_bench kill "$(uri "$first")" "${failover_options[@]}" \
    --event "$dir/kill-leader.sh $first"
  check kill $?
  # The killed node starts again: Patroni rewinds it and it follows the new leader.
  start "$first-again" patroni "$dir/$first.yml"
  rejoin=1
  if wait_healthy 120 && [ "$(leader)" != "$first" ]; then
    rejoin=0
  fi
  patronictl_ list
  check rejoin $rejoin
fi

if wanted switchover; then
  from=$(leader)
  to=$([ "$from" = n1 ] && echo n2 || echo n1)
  # Under load Patroni took up to half a minute from the request to the demotion here.
  run_bench switchover "$(uri "$from")" "${failover_options[@]}" --seconds $((failover_seconds + 30)) \
    --event "${as_user[*]} patronictl -c $dir/n1.yml switchover --leader $from --candidate $to --force"
  status=$?
  wait_healthy 60 && [ "$(leader)" = "$to" ] || status=1
  [ $status -eq 0 ] || tail -n 40 "$dir/$from/patroni.log" "$dir/$to/patroni.log"
  check switchover $status
fi

echo
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
