// The OS facts the core places before the page's scripts, as on this machine's kind of system.
export const OS_FACTS = {
  platform: 'linux',
  version: '12',
  os_type: 'Linux',
  family: 'unix',
  arch: 'x86_64',
  exe_extension: '',
  eol: '\n',
};

// A stand-in for the core's bridge, placed before the page's scripts. It answers only the calls
// a test told it about and records every other call, which the test then fails on. An answer
// {"__reject": text} rejects with the text, as the core does; {"__echo": key} answers the call's
// argument of that key (a checked picture is shown from the address it was asked for, as no
// core stands behind the page here); a test may change the answers
// while the page runs through window.__bridgeAnswers.
export function bridgeDoubleScript(answers = {}, os = OS_FACTS) {
  return `(() => {
    window.__QUORIN_OS__ = ${JSON.stringify(os)};
    const answers = ${JSON.stringify(answers)};
    const calls = [];
    const unexpected = [];
    const callbacks = new Map();
    let nextCallback = 1;
    window.__bridgeCalls = calls;
    window.__bridgeAnswers = answers;
    window.__unexpectedBridgeCalls = unexpected;
    window.__QUORIN_BRIDGE__ = {
      invoke(cmd, args) {
        calls.push({ cmd, args });
        if (!Object.prototype.hasOwnProperty.call(answers, cmd)) {
          unexpected.push({ cmd, args });
          return Promise.reject('unexpected bridge call: ' + cmd);
        }
        const answer = answers[cmd];
        if (answer && typeof answer === 'object' && '__reject' in answer) return Promise.reject(answer.__reject);
        if (answer && typeof answer === 'object' && '__echo' in answer) return Promise.resolve(args[answer.__echo]);
        return Promise.resolve(answer);
      },
      registerCallback(fn) {
        const id = nextCallback++;
        callbacks.set(id, fn);
        return id;
      },
      unregisterCallback(id) {
        callbacks.delete(id);
      },
      dispatchCallback(id, payload) {
        callbacks.get(id)?.(payload);
      },
    };
  })();`;
}
