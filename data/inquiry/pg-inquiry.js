/* The inquiry form of a catalog: a quantity for each product, totals that stay in
   view, the inquiry sent by mail or saved as a CSV file. Built from the marks the
   generator puts on each item's table (data-pg-item and its fields) and the settings
   of #pg-inquiry; works from a file opened from disk, with no server and no network.
   Plain ES5, so old browsers run it too. The file is UTF-8 with a byte-order mark and
   the page's tag says so: the catalog page itself is in the Chinese code page. */
(function () {
  'use strict';

  var TEXTS = {
    zh: {
      quantity: '数量', negotiable: '价格面议', chosen: '已选', kinds: '种商品',
      total: '合计', weight: '总重', send: '发送询价单', save: '下载询价单', clear: '清空',
      contact: '联系方式', yourName: '您的姓名', firm: '公司', phone: '电话', remark: '备注',
      negotiableNote: '（不含价格面议的商品）', subject: '询价：', number: '编号', name: '名称',
      unitPrice: '单价', amount: '金额', lineWeight: '重量', unit: '单位', inquiry: '询价单',
      date: '日期', currency: '货币', weightUnit: '重量单位', totalRow: '合计',
      nothing: '请先在商品下面填写数量。', badQuantity: '数量请填写整数。', fileSuffix: '-询价单.csv',
      noAddress: '这个目录没有接收询价单的email地址，请下载询价单后发给我们。',
      weightlessNote: '（有的商品重量不是数字，未计入）'
    },
    en: {
      quantity: 'Qty', negotiable: 'Price on request', chosen: 'Products chosen:', kinds: '',
      total: 'Total', weight: 'Weight', send: 'Send inquiry', save: 'Save inquiry', clear: 'Clear',
      contact: 'Contact', yourName: 'Your name', firm: 'Company', phone: 'Phone', remark: 'Remark',
      negotiableNote: ' (without products priced on request)', subject: 'Inquiry: ', number: 'No.',
      name: 'Name', unitPrice: 'Unit price', amount: 'Amount', lineWeight: 'Weight', unit: 'Unit',
      inquiry: 'Inquiry', date: 'Date', currency: 'Currency', weightUnit: 'Weight unit',
      totalRow: 'Total', nothing: 'Please enter a quantity under a product first.',
      badQuantity: 'Please enter whole numbers as quantities.', fileSuffix: '-inquiry.csv',
      noAddress: 'This catalog names no address for inquiries: please save the inquiry and send it to us.',
      weightlessNote: ' (some weights are no numbers and are not counted)'
    }
  };

  /* Decimals as digit strings and a scale: "12.50" is {digits: "1250", scale: 2}.
     Prices times whole quantities, summed, never pass through binary floating point. */
  function parseDecimal(text) {
    var m = /^\s*(\d+)(?:\.(\d+))?\s*$/.exec(text || '');
    if (!m) return null;
    var fraction = m[2] || '';
    return { digits: stripZeros(m[1] + fraction), scale: fraction.length };
  }
  function stripZeros(digits) {
    var i = 0;
    while (i < digits.length - 1 && digits.charAt(i) === '0') i++;
    return digits.substring(i);
  }
  function withScale(value, scale) {
    var digits = value.digits;
    for (var i = value.scale; i < scale; i++) digits += '0';
    return { digits: stripZeros(digits), scale: scale };
  }
  function addDecimal(a, b) {
    var scale = Math.max(a.scale, b.scale);
    var x = withScale(a, scale).digits, y = withScale(b, scale).digits, sum = '', carry = 0;
    for (var i = x.length - 1, j = y.length - 1; i >= 0 || j >= 0 || carry; i--, j--) {
      var d = (i >= 0 ? +x.charAt(i) : 0) + (j >= 0 ? +y.charAt(j) : 0) + carry;
      sum = (d % 10) + sum;
      carry = d >= 10 ? 1 : 0;
    }
    return { digits: stripZeros(sum), scale: scale };
  }
  function timesWhole(value, whole) {
    /* whole < 10^9: each step stays far inside the exact range of a double */
    var out = '', carry = 0;
    for (var i = value.digits.length - 1; i >= 0 || carry; i--) {
      var d = (i >= 0 ? +value.digits.charAt(i) : 0) * whole + carry;
      out = (d % 10) + out;
      carry = Math.floor(d / 10);
    }
    return { digits: stripZeros(out || '0'), scale: value.scale };
  }
  function zero() { return { digits: '0', scale: 0 }; }
  /* "1234500", scale 3, shown with 2 decimals and commas: "1,234.50" (an exact value
     of more decimals than shown is rounded half away from zero). */
  function formatDecimal(value, decimals, commas) {
    var v = value;
    if (v.scale > decimals) {
      var cut = v.scale - decimals, digits = v.digits;
      while (digits.length <= cut) digits = '0' + digits;
      var kept = { digits: digits.substring(0, digits.length - cut), scale: decimals };
      if (+digits.charAt(digits.length - cut) >= 5) kept = addDecimal(kept, { digits: '1', scale: decimals });
      v = kept;
    }
    v = withScale(v, decimals);
    var all = v.digits;
    while (all.length <= decimals) all = '0' + all;
    var whole = all.substring(0, all.length - decimals), fraction = all.substring(all.length - decimals);
    if (commas) whole = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
    return decimals > 0 ? whole + '.' + fraction : whole;
  }

  function text(node, value) {
    node.appendChild(document.createTextNode(value));
    return node;
  }
  function element(tag, className) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    return node;
  }

  function start() {
    var settings = document.getElementById('pg-inquiry');
    if (!settings || settings.getAttribute('data-ready')) return;
    settings.setAttribute('data-ready', '1');
    var t = TEXTS[settings.getAttribute('data-lang') === 'en' ? 'en' : 'zh'];
    var currency = settings.getAttribute('data-currency') || '';
    var weightUnit = settings.getAttribute('data-weight-unit') || '';
    var notes = document.getElementsByClassName ? document.getElementsByClassName('pg-inquiry-note') : [];
    for (var n = notes.length - 1; n >= 0; n--) notes[n].parentNode.removeChild(notes[n]);

    var items = [];
    var marked = document.querySelectorAll('[data-pg-item]');
    for (var k = 0; k < marked.length; k++) {
      var table = marked[k];
      var item = {
        number: table.getAttribute('data-number') || '',
        name: table.getAttribute('data-name') || '',
        price: parseDecimal(table.getAttribute('data-price')),
        priceText: table.getAttribute('data-price-text') || '',
        unit: table.getAttribute('data-unit') || '',
        weight: parseDecimal(table.getAttribute('data-weight')),
        weightText: table.getAttribute('data-weight-text') || '',
        input: null
      };
      item.input = addQuantityRow(table, item, t);
      items.push(item);
    }

    var bar = element('div', 'pg-inq-bar');
    var summary = element('div', 'pg-inq-summary');
    summary.setAttribute('aria-live', 'polite');
    var buttons = element('div', 'pg-inq-buttons');
    var contact = element('div', 'pg-inq-contact');
    contact.style.display = 'none';
    var fields = {};
    var fieldNames = ['yourName', 'firm', 'phone', 'remark'];
    for (var f = 0; f < fieldNames.length; f++) {
      var label = text(element('label'), t[fieldNames[f]] + ' ');
      var input = element(fieldNames[f] === 'remark' ? 'textarea' : 'input', 'pg-inq-field');
      input.setAttribute('name', 'pg-inq-' + fieldNames[f]);
      label.appendChild(input);
      contact.appendChild(label);
      fields[fieldNames[f]] = input;
    }
    function button(caption, className, action) {
      var b = text(element('button', className), caption);
      b.setAttribute('type', 'button');
      b.onclick = action;
      buttons.appendChild(b);
      return b;
    }
    button(t.contact, 'pg-inq-toggle', function () {
      contact.style.display = contact.style.display === 'none' ? '' : 'none';
      fit();
    });
    button(t.send, 'pg-inq-send', function () { send(); });
    button(t.save, 'pg-inq-save', function () { save(); });
    button(t.clear, 'pg-inq-clear', function () {
      for (var i = 0; i < items.length; i++) items[i].input.value = '';
      update();
    });
    bar.appendChild(summary);
    bar.appendChild(buttons);
    bar.appendChild(contact);
    document.body.appendChild(bar);

    /* The chosen lines and the totals, recomputed from the inputs. */
    function collect() {
      var result = { lines: [], total: zero(), weight: zero(), hasWeight: false, negotiable: 0, bad: null,
                     weightless: 0 };
      for (var i = 0; i < items.length; i++) {
        /* Digits typed with a Chinese input method are digits too: "２０" is 20. */
        var raw = items[i].input.value.replace(/[\uff10-\uff19]/g, function (d) {
          return String.fromCharCode(d.charCodeAt(0) - 0xfee0);
        }).replace(/^[\s\u3000]+|[\s\u3000]+$/g, '');
        items[i].input.className = 'pg-inq-qty';
        if (raw === '') continue;
        if (!/^\d{1,9}$/.test(raw)) {
          result.bad = result.bad || items[i].input;
          items[i].input.className = 'pg-inq-qty pg-inq-bad';
          continue;
        }
        var quantity = +raw;
        if (quantity === 0) continue;
        var line = { item: items[i], quantity: quantity, amount: null, weight: null };
        if (items[i].price) {
          line.amount = timesWhole(items[i].price, quantity);
          result.total = addDecimal(result.total, line.amount);
        } else {
          result.negotiable++;
        }
        if (items[i].weight) {
          line.weight = timesWhole(items[i].weight, quantity);
          result.weight = addDecimal(result.weight, line.weight);
          result.hasWeight = true;
        } else if (items[i].weightText) {
          result.weightless++;
        }
        result.lines.push(line);
      }
      return result;
    }
    /* Money with the decimals it has, two at least: 12.50, 0.035, 2,857.40. */
    function amountText(value, commas) {
      return formatDecimal(value, Math.max(2, value.scale), commas).replace(/(\.\d\d\d*?)0+$/, '$1');
    }
    function money(value) { return currency + amountText(value, true); }
    /* Weights as written, without trailing zeros: 6.40 kg reads 6.4. */
    function weightText(value) {
      return formatDecimal(value, value.scale, false).replace(/(\.\d*?)0+$/, '$1').replace(/\.$/, '');
    }
    function totalsLine(r) {
      var parts = [t.chosen + ' ' + r.lines.length + (t.kinds ? ' ' + t.kinds : ''),
                   t.total + ' ' + money(r.total) + (r.negotiable ? t.negotiableNote : '')];
      if (r.hasWeight) {
        parts.push(t.weight + ' ' + weightText(r.weight) + (weightUnit ? ' ' + weightUnit : '') +
                   (r.weightless ? t.weightlessNote : ''));
      }
      return parts.join(' \u00b7 ');
    }
    function update() {
      var r = collect();
      summary.innerHTML = '';
      text(summary, totalsLine(r));
      if (r.bad) summary.appendChild(text(element('span', 'pg-inq-warning'), ' ' + t.badQuantity));
      fit();
      remember();
      return r;
    }
    /* Room under the last product for the bar. */
    function fit() {
      document.body.style.paddingBottom = (bar.offsetHeight + 12) + 'px';
    }

    function rows(r) {
      var table = [[t.inquiry, settings.getAttribute('data-number') || '', settings.getAttribute('data-title') || ''],
                   [t.date, today()],
                   [t.yourName, fields.yourName.value], [t.firm, fields.firm.value],
                   [t.phone, fields.phone.value], [t.remark, fields.remark.value],
                   [t.currency, currency], [t.weightUnit, weightUnit], [],
                   [t.number, t.name, t.quantity, t.unit, t.unitPrice, t.amount, t.lineWeight]];
      var quantities = 0;
      for (var i = 0; i < r.lines.length; i++) {
        var line = r.lines[i];
        quantities += line.quantity;
        table.push([line.item.number, line.item.name, String(line.quantity), line.item.unit,
                    line.item.price ? amountText(line.item.price, false) : t.negotiable,
                    line.amount ? amountText(line.amount, false) : '',
                    line.weight ? weightText(line.weight) : '']);
      }
      table.push([t.totalRow, '', String(quantities), '', '', amountText(r.total, false),
                  r.hasWeight ? weightText(r.weight) : '']);
      return table;
    }
    function today() {
      var d = new Date();
      function two(x) { return (x < 10 ? '0' : '') + x; }
      return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate());
    }
    function mailBody(r) {
      var lines = [];
      for (var i = 0; i < r.lines.length; i++) {
        var line = r.lines[i];
        lines.push(line.item.number + '  ' + line.item.name + '  ' + t.quantity + ' ' + line.quantity +
                   (line.item.unit ? ' ' + line.item.unit : '') + '  ' + t.unitPrice + ' ' +
                   (line.item.price ? money(line.item.price) : t.negotiable) +
                   (line.amount ? '  ' + t.amount + ' ' + money(line.amount) : ''));
      }
      lines.push('');
      lines.push(t.total + ': ' + money(r.total) + (r.negotiable ? t.negotiableNote : ''));
      if (r.hasWeight) lines.push(t.weight + ': ' + weightText(r.weight) + (weightUnit ? ' ' + weightUnit : ''));
      lines.push('');
      var who = ['yourName', 'firm', 'phone', 'remark'];
      for (var w = 0; w < who.length; w++) lines.push(t[who[w]] + ': ' + fields[who[w]].value);
      return lines.join('\r\n');
    }
    /* Nothing goes out while a quantity is wrong: the customer would lose that line. */
    function ready(r) {
      if (r.bad) {
        window.alert(t.badQuantity);
        r.bad.focus();
        return false;
      }
      if (!r.lines.length) {
        window.alert(t.nothing);
        return false;
      }
      return true;
    }
    function send() {
      var r = update();
      if (!ready(r)) return;
      /* One address or several ("sales@x.cn; boss@x.cn"), each checked alone. */
      var addresses = (settings.getAttribute('data-email') || '').split(/[\s,;\uff0c\uff1b]+/), valid = [];
      for (var a = 0; a < addresses.length; a++) {
        if (/^[^\s@,;?&:\/]+@[^\s@,;?&:\/]+$/.test(addresses[a])) valid.push(addresses[a]);
      }
      if (!valid.length) { window.alert(t.noAddress); return; }
      var address = valid.join(',');
      var subject = t.subject + (settings.getAttribute('data-number') || '') + ' ' +
                    (settings.getAttribute('data-title') || '');
      var url = 'mailto:' + address + '?subject=' + encodeURIComponent(subject) +
                '&body=' + encodeURIComponent(mailBody(r));
      /* A page that embeds the catalog may take the mail itself (window.pagoraMail). */
      if (typeof window.pagoraMail === 'function') window.pagoraMail(url);
      else window.location.href = url;
    }
    function csvCell(value) {
      var v = String(value);
      /* A spreadsheet must not take a customer's text for a formula. */
      if (/^[=+\-@]/.test(v) && !/^-?\d+(\.\d+)?$/.test(v)) v = "'" + v;
      return /[",\r\n]/.test(v) ? '"' + v.replace(/"/g, '""') + '"' : v;
    }
    function save() {
      var r = update();
      if (!ready(r)) return;
      var table = rows(r), lines = [];
      for (var i = 0; i < table.length; i++) {
        var cells = [];
        for (var j = 0; j < table[i].length; j++) cells.push(csvCell(table[i][j]));
        lines.push(cells.join(','));
      }
      var csv = '\ufeff' + lines.join('\r\n') + '\r\n';
      var name = (settings.getAttribute('data-number') || 'catalog') + t.fileSuffix;
      if (typeof window.pagoraSaveFile === 'function') {
        window.pagoraSaveFile(name, csv);
        return;
      }
      if (window.navigator.msSaveBlob) {
        window.navigator.msSaveBlob(new Blob([csv], { type: 'text/csv;charset=utf-8' }), name);
        return;
      }
      var link = element('a');
      link.setAttribute('download', name);
      link.href = window.Blob && window.URL ? URL.createObjectURL(new Blob([csv], { type: 'text/csv;charset=utf-8' }))
                                           : 'data:text/csv;charset=utf-8,' + encodeURIComponent(csv);
      link.style.display = 'none';
      document.body.appendChild(link);
      link.click();
      document.body.removeChild(link);
    }

    /* The quantities stay with this page while the browser is open: a customer who
       looks at another page of a book and comes back finds them again. */
    var memoryKey = 'pg-inquiry:' + (settings.getAttribute('data-number') || '') + ':' + location.pathname;
    function remember() {
      try {
        var kept = [];
        for (var i = 0; i < items.length; i++) kept.push(items[i].input.value);
        window.sessionStorage.setItem(memoryKey, kept.join('\n'));
      } catch (e) { /* a browser that keeps nothing for files */ }
    }
    try {
      var before = window.sessionStorage.getItem(memoryKey);
      if (before) {
        var values = before.split('\n');
        for (var v = 0; v < values.length && v < items.length; v++) items[v].input.value = values[v];
      }
    } catch (e) { /* as above */ }
    for (var w = 0; w < items.length; w++) {
      items[w].input.oninput = update;
      items[w].input.onchange = update;
      items[w].input.onkeyup = update;
    }
    window.PAGORA_INQUIRY = { update: update, send: send, save: save, items: items };
    update();
    if (window.addEventListener) window.addEventListener('resize', fit);
  }

  /* A row at the foot of the item's table: the quantity, the unit, or "price on request". */
  function addQuantityRow(table, item, t) {
    var columns = 1;
    for (var r = 0; r < table.rows.length; r++) {
      var count = 0;
      for (var c = 0; c < table.rows[r].cells.length; c++) count += table.rows[r].cells[c].colSpan || 1;
      columns = Math.max(columns, count);
    }
    var row = table.insertRow(-1);
    row.className = 'pg-inq-row';
    var cell = row.insertCell(-1);
    cell.colSpan = columns;
    var label = text(element('label', 'pg-inq-label'), t.quantity + ' ');
    var input = element('input', 'pg-inq-qty');
    input.setAttribute('type', 'text');
    input.setAttribute('inputmode', 'numeric');
    input.setAttribute('size', '6');
    input.setAttribute('autocomplete', 'off');
    label.appendChild(input);
    if (item.unit) text(label, ' ' + item.unit);
    cell.appendChild(label);
    if (!item.price) cell.appendChild(text(element('span', 'pg-inq-negotiable'), ' ' + t.negotiable));
    return input;
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', start);
  } else {
    start();
  }
})();
