// Catalogue documents for the page's fetch_remote_json, by address, layered over the bridge
// double: an address it was given answers with its text (or rejects with the core's error
// text), any other rejects as a 404 does. Every fetched address is kept in window.__fetchedUrls.
export function catalogueFetchScript(bodies) {
  return `(() => {
    const bodies = ${JSON.stringify(bodies)};
    const bridge = window.__QUORIN_BRIDGE__;
    const invoke = bridge.invoke.bind(bridge);
    window.__fetchedUrls = [];
    bridge.invoke = (cmd, args) => {
      if (cmd !== 'fetch_remote_json') return invoke(cmd, args);
      window.__fetchedUrls.push(args.url);
      const body = bodies[args.url];
      if (body === undefined) return Promise.reject('HTTP错误: 404 Not Found');
      return typeof body === 'string' ? Promise.resolve(body) : Promise.reject(body.reject);
    };
  })();`;
}
