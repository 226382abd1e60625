// The client's native functions for its local pages: each sends one request through the
// client's query bridge (window.cefQuery) as the JSON text of {type, fn, params}. Outside the
// client (no window.cefQuery) the functions do nothing, so the pages also open in a browser.
(function (global) {
  'use strict';

  function noop() {}

  function send(type, fn, params, onSuccess, onFailure) {
    if (typeof global.cefQuery !== 'function') return false;
    global.cefQuery({
      request: JSON.stringify({ type: type, fn: fn, params: params }),
      onSuccess: typeof onSuccess === 'function' ? onSuccess : noop,
      onFailure: typeof onFailure === 'function' ? onFailure : noop
    });
    return true;
  }

  function isObject(value) {
    return value !== null && typeof value === 'object' && !Array.isArray(value);
  }

  function audio(fn) {
    return function (url, onSuccess, onFailure) {
      send('audio', fn, { url: url }, onSuccess, onFailure);
    };
  }

  global._nativeApi = {
    getAppVersion: function (info, onSuccess, onFailure) {
      send('app', 'getAppVersion', {}, onSuccess, onFailure);
    },

    // The callback gets the settings object, or an empty object when the client has none to give.
    getSettings: function (callback) {
      var done = typeof callback === 'function' ? callback : noop;
      var sent = send('setting', 'getSettings', {}, function (answer) {
        var settings;
        try {
          settings = JSON.parse(answer);
        } catch (e) {
          settings = {};
        }
        done(settings);
      }, function () {
        done({});
      });
      if (!sent) done();
    },

    saveSettings: function (params) {
      if (isObject(params)) send('setting', 'saveSettings', params);
    },

    showNotification: function (title, options, callback) {
      send('notify', 'showNotification', { title: title || '', options: options }, callback);
    },

    // Goes to the chat of a new message, in place of the current history entry.
    notifyMessage: function (url) {
      var router = global.router;
      if (router && typeof router.replace === 'function') {
        router.replace(url);
      } else if (global.location && typeof global.location.replace === 'function') {
        global.location.replace(url);
      }
    },

    notifyMesssageRead: function (_id) {
      send('read', 'notifyMesssageRead', { chatid: _id });
    },

    login: function (uid, hostname, onSuccess, onFailure) {
      send('user', 'login', { uid: uid, hostname: hostname }, onSuccess, onFailure);
    },

    logout: function (uid, onSuccess, onFailure) {
      send('user', 'logout', { uid: uid }, onSuccess, onFailure);
    },

    playAudio: audio('playAudio'),
    stopAudio: audio('stopAudio'),
    completeAudio: audio('completeAudio'),

    redirectLogin: function (url, onSuccess, onFailure) {
      send('user', 'redirectLogin', { url: url || '/login' }, onSuccess, onFailure);
    },

    testNetwork: function (url, onSuccess, onFailure) {
      send('setting', 'testNetwork', {}, onSuccess, onFailure);
    },

    redirectHome: function (url, onSuccess, onFailure) {
      send('user', 'redirectHome', {}, onSuccess, onFailure);
    }
  };
})(window);
