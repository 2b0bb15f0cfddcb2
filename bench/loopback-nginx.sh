# Sourced by the benchmarks: a loopback nginx (nginx-light) serving a folder with sendfile, so
# that the server costs next to nothing beside the client being measured.
#   start_nginx WORK ROOT   -> NGINX_PORT; stopped by stop_nginx (or when the shell exits)

start_nginx() {
    local work="$1" root="$2"
    # nginx's workers drop root for an unprivileged user, who must be able to read the files.
    chmod a+rx "$work" "$root"
    command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || { echo "missing nginx (nginx-light)" >&2; exit 1; }
    NGINX_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    mkdir -p "$work/nginx"
    cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 64; }
http {
    access_log off;
    sendfile on;
    tcp_nopush on;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    types { application/octet-stream bin; }
    server {
        listen 127.0.0.1:$NGINX_PORT;
        root $root;
    }
}
CONF
    /usr/sbin/nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" 2>>"$work/nginx/error.log" &
    NGINX_PID=$!
    for _ in $(seq 1 100); do
        curl -s -o /dev/null "http://127.0.0.1:$NGINX_PORT/" 2>/dev/null && return 0
        sleep 0.05
    done
    echo "nginx did not start: $(cat "$work/nginx/error.log")" >&2
    exit 1
}

stop_nginx() { [ -n "${NGINX_PID:-}" ] && kill "$NGINX_PID" 2>/dev/null; NGINX_PID=""; }

# make_file PATH SIZE: SIZE (as in head -c, e.g. 1G) bytes of random data.
make_file() { head -c "$2" /dev/urandom >"$1" && chmod a+r "$1"; }

# median: the middle of the numbers on standard input.
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
