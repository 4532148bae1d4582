#pragma once

#include <QAbstractItemModel>

#include <type_traits>
#include <vector>

// The tree plumbing of an item model that keeps its rows as a table of nodes. `Model` owns
// `nodes_`, whose entries carry `parent` (a node number, -1 at the root), `row` (under that
// parent) and `children` (node numbers), and `rootChildren_`; an index's internal id is its
// node's number. The table is rebuilt whole inside a model reset, so indexes never outlive it.
template <typename Model>
class BriskenNodeTableModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;
    using QObject::parent;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        if (row < 0 || column < 0 || column >= columnCount(parent))
            return {};
        const std::vector<int>* children = &model().rootChildren_;
        if (parent.isValid()) {
            const auto* node = nodeOf(parent);
            if (!node)
                return {};
            children = &node->children;
        }
        if (row >= int(children->size()))
            return {};
        return createIndex(row, column, quintptr((*children)[row]));
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        const auto* node = nodeOf(child);
        return node ? indexOfNode(node->parent) : QModelIndex();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (!parent.isValid())
            return int(model().rootChildren_.size());
        // Only the first column holds children.
        if (parent.column() != 0)
            return 0;
        const auto* node = nodeOf(parent);
        return node ? int(node->children.size()) : 0;
    }

protected:
    // The node of an index of this model; none for an invalid or foreign index.
    const auto* nodeOf(const QModelIndex& index) const
    {
        const auto& nodes = model().nodes_;
        using Node = typename std::decay_t<decltype(nodes)>::value_type;
        if (!index.isValid() || index.model() != this || index.internalId() >= nodes.size())
            return static_cast<const Node*>(nullptr);
        return &nodes[index.internalId()];
    }

    QModelIndex indexOfNode(int node, int column = 0) const
    {
        const auto& nodes = model().nodes_;
        if (node < 0 || node >= int(nodes.size()))
            return {};
        return createIndex(nodes[node].row, column, quintptr(node));
    }

private:
    const Model& model() const { return static_cast<const Model&>(*this); }
};
