// The shipped page script against a fake window.cefQuery: the request each function sends, the
// callbacks it hands on, and what it does outside the client.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const SCRIPT = fs.readFileSync(
  path.join(__dirname, '..', '..', 'res', 'web', 'js', 'cef_native_api.js'), 'utf8');

// A page with the script loaded; with |bridge| a cefQuery that records every query.
function page(bridge) {
  const window = { queries: [], location: { replaced: [], replace(url) { this.replaced.push(url); } } };
  if (bridge) window.cefQuery = (query) => { window.queries.push(query); };
  window.window = window;
  vm.runInNewContext(SCRIPT, window);
  return window;
}

function sent(window) {
  assert.strictEqual(window.queries.length, 1, 'one query');
  return JSON.parse(window.queries[0].request);
}

test('each function sends its request', () => {
  const cases = [
    ['getAppVersion', ['i'], { type: 'app', fn: 'getAppVersion', params: {} }],
    ['saveSettings', [{ a: 1 }], { type: 'setting', fn: 'saveSettings', params: { a: 1 } }],
    ['showNotification', [undefined, { body: 'b' }],
      { type: 'notify', fn: 'showNotification', params: { title: '', options: { body: 'b' } } }],
    ['notifyMesssageRead', ['c1'], { type: 'read', fn: 'notifyMesssageRead', params: { chatid: 'c1' } }],
    ['login', ['u', 'h'], { type: 'user', fn: 'login', params: { uid: 'u', hostname: 'h' } }],
    ['logout', ['u'], { type: 'user', fn: 'logout', params: { uid: 'u' } }],
    ['playAudio', ['a.mp3'], { type: 'audio', fn: 'playAudio', params: { url: 'a.mp3' } }],
    ['stopAudio', ['a.mp3'], { type: 'audio', fn: 'stopAudio', params: { url: 'a.mp3' } }],
    ['completeAudio', ['a.mp3'], { type: 'audio', fn: 'completeAudio', params: { url: 'a.mp3' } }],
    ['redirectLogin', [], { type: 'user', fn: 'redirectLogin', params: { url: '/login' } }],
    ['redirectLogin', ['/x'], { type: 'user', fn: 'redirectLogin', params: { url: '/x' } }],
    ['testNetwork', ['ignored'], { type: 'setting', fn: 'testNetwork', params: {} }],
    ['redirectHome', ['ignored'], { type: 'user', fn: 'redirectHome', params: {} }],
    ['getSettings', [() => {}], { type: 'setting', fn: 'getSettings', params: {} }],
  ];
  for (const [name, args, request] of cases) {
    const window = page(true);
    window._nativeApi[name](...args);
    assert.deepStrictEqual(sent(window), request, name);
    assert.strictEqual(typeof window.queries[0].onSuccess, 'function', name);
    assert.strictEqual(typeof window.queries[0].onFailure, 'function', name);
  }
});

test('the caller\'s callbacks are handed on', () => {
  const window = page(true);
  const ok = () => 'ok';
  const failed = () => 'failed';
  window._nativeApi.login('u', 'h', ok, failed);
  assert.strictEqual(window.queries[0].onSuccess, ok);
  assert.strictEqual(window.queries[0].onFailure, failed);
});

test('saveSettings sends only an object', () => {
  for (const value of [null, 'a', 3, [1], undefined]) {
    const window = page(true);
    window._nativeApi.saveSettings(value);
    assert.strictEqual(window.queries.length, 0, String(value));
  }
});

test('getSettings gives the parsed answer, or an empty object on failure', () => {
  const results = [];
  const window = page(true);
  window._nativeApi.getSettings((settings) => results.push(settings));
  window.queries[0].onSuccess('{"minTray":1}');
  window._nativeApi.getSettings((settings) => results.push(settings));
  window.queries[1].onFailure(-1, '');
  window._nativeApi.getSettings((settings) => results.push(settings));
  window.queries[2].onSuccess('not json');
  assert.deepStrictEqual(JSON.parse(JSON.stringify(results)), [{ minTray: 1 }, {}, {}]);
});

test('showNotification hands the answer to its callback', () => {
  const window = page(true);
  let answer;
  window._nativeApi.showNotification('t', {}, (text) => { answer = text; });
  window.queries[0].onSuccess('200');
  assert.strictEqual(answer, '200');
});

test('outside the client nothing is sent and getSettings answers at once', () => {
  const window = page(false);
  for (const name of ['getAppVersion', 'login', 'logout', 'playAudio', 'redirectLogin',
    'testNetwork', 'redirectHome', 'notifyMesssageRead', 'showNotification']) {
    assert.doesNotThrow(() => window._nativeApi[name]('x'), name);
  }
  const calls = [];
  window._nativeApi.getSettings((...args) => calls.push(args.length));
  assert.deepStrictEqual(calls, [0]);
});

test('notifyMessage replaces the current entry, through the page router when there is one', () => {
  const window = page(false);
  window._nativeApi.notifyMessage('/chat/1');
  assert.deepStrictEqual(window.location.replaced, ['/chat/1']);
  const routed = [];
  window.router = { replace: (url) => routed.push(url) };
  window._nativeApi.notifyMessage('/chat/2');
  assert.deepStrictEqual(routed, ['/chat/2']);
  assert.deepStrictEqual(window.location.replaced, ['/chat/1']);
});

test('the failure page\'s buttons load the script and ask for reload, home and network test', () => {
  const html = fs.readFileSync(
    path.join(__dirname, '..', '..', 'res', 'web', 'html', 'netfail.html'), 'utf8');
  assert.match(html, /<script src="\.\.\/js\/cef_native_api\.js"><\/script>/);
  const buttons = [...html.matchAll(/<button[^>]*onclick="([^"]+)"[^>]*>([^<]+)<\/button>/g)];
  const asked = buttons.map(([, onclick, label]) => {
    const window = page(true);
    vm.runInContext(onclick, vm.createContext(window));
    return [label, sent(window).type + '/' + sent(window).fn];
  });
  assert.deepStrictEqual(asked, [
    ['刷新', 'user/redirectLogin'],
    ['返回首页', 'user/redirectHome'],
    ['网络检测', 'setting/testNetwork'],
  ]);
});
